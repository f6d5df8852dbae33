// Rendering the show into a video file: each frame's screen surface at the
// size it was drawn, and the sound the headless device plays during that
// frame, streamed through two pipes to the ffmpeg program, which scales the
// picture to the video's size. A writer thread feeds ffmpeg while the show
// draws the next frames.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "shell/launch_options.h"

struct VideoJob {
    std::string path;          // the finished file; written under a temporary name until done
    VideoSize size;
    FrameRate rate;            // fixed step of the show clock (numerator above 0)
    float start_time = 0.0f;   // show time of the first frame
    float end_time = 0.0f;     // show time of the last frame (for the progress line)
};

// What the program says when there is no ffmpeg to render a video with,
// and how to get one on this system.
std::string ffmpeg_missing_message();

// The temporary name a video is written under: a hidden file beside the
// final one, named for this process, with the same extension
// ("dir/.name.partial-PID.mp4").
std::string video_partial_path(const std::string& path);

// The ffmpeg command line for a job whose frames are `picture` in size, the
// sound read from the input named `sound_input` (args[0] is "ffmpeg").
std::vector<std::string> video_encoder_args(const VideoJob& job, VideoSize picture, int audio_rate,
                                            const std::string& sound_input, const std::string& output);

// Sample frames that belong to video frame `frame` (counting from 0): the
// difference of two whole totals, so that the remainder is carried and the
// sound never drifts from the picture.
int64_t audio_samples_for_frame(int64_t frame, int audio_rate, FrameRate rate);

class VideoEncoder {
public:
    // Starts ffmpeg (found on PATH) for the job, taking pictures the size of
    // the screen surface and sound at `audio_rate`, and listens to the
    // headless sound device. Null with a message on failure (no ffmpeg, or a
    // surface larger than the video).
    static std::unique_ptr<VideoEncoder> start(const VideoJob& job, int audio_rate, std::string* error);
    ~VideoEncoder();

    // After each frame step (the clock already advanced): the presented
    // surface and the sound of that frame go to the writer's queue; it waits
    // only while the queue is full. False with a message when the encoder
    // failed.
    bool add_frame(float t, std::string* error);
    // Ends the streams, waits for ffmpeg, and gives the file its final name.
    // False with a message (and no file left) when anything failed.
    bool finish(std::string* error);

private:
    // One frame's picture and sound, on their way to ffmpeg.
    struct Packet {
        std::vector<uint32_t> picture;
        std::vector<int16_t> sound;
    };

    VideoEncoder() = default;
    static void take_sound(void* context, const int16_t* frames, int count, int rate);
    void show_progress(float t, bool last);
    void abandon();
    // The writer thread: sends packets until the queue is closed and empty,
    // or until a write fails.
    void write_packets();
    // Closes the queue and waits for the writer; true when it sent everything.
    bool stop_writer(bool abandoning, std::string* error);

    VideoJob job_;
    VideoSize picture_size_;
    int audio_rate_ = 0;
    std::string partial_path_;
    ChildProcess ffmpeg_;              // the writer's alone while it runs
    std::vector<int16_t> sound_;       // played but not yet packed
    int64_t frames_ = 0;

    // The queue between the show and the writer, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Packet> queue_;
    std::vector<Packet> spare_;        // sent packets, their storage kept for reuse
    bool closed_ = false;              // no more packets will come
    bool abandoned_ = false;           // stop at once, sending nothing more
    bool write_failed_ = false;
    std::string write_error_;
    std::thread writer_;

    double started_seconds_ = 0.0;
    double last_progress_seconds_ = -1.0;
    bool open_ = false;
};

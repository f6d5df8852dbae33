// The ffmpeg pipes fed by a writer thread, the per-frame sound count and the
// progress line.
#include "shell/video_encoder.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "platform/display_device.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/sound_device.h"
#include "shell/video_frame.h"

namespace {

// Frames drawn but not yet sent that may wait for the writer: enough to ride
// over the encoder's uneven pace, few enough to hold little memory (1.2 MB
// at 320 x 240).
constexpr size_t VIDEO_QUEUE_FRAMES = 4;

// Sound allowed to wait in the queue while the picture is sent: a second of
// it, so that neither pipe holds up the other.
size_t sound_queue_bytes(int audio_rate)
{
    return static_cast<size_t>(audio_rate) * 4;
}

std::string extension_of(const std::string& path)
{
    size_t slash = path.find_last_of(PATH_SEPARATORS);
    size_t dot = path.rfind('.');
    // With no slash, slash + 1 wraps round to 0, so one test covers a leading dot both in
    // "dir/.name" (slash 3, dot 4) and in a bare ".name" (dot 0): neither has an extension. A dot
    // before the last slash belongs to a directory.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return std::string();
    return path.substr(dot);
}

std::string clock_text(double seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Rounds to the nearest second before splitting, so 59.6 gives 60 and prints "1:00", not
    // "0:60". Hours stay in minutes: 3725 gives "62:05".
    auto whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

std::string ffmpeg_missing_message()
{
#ifdef _WIN32
    return "cannot render a video: the ffmpeg program is not installed (put ffmpeg.exe beside this program or on "
           "the PATH)";
#else
    return "cannot render a video: the ffmpeg program is not installed (apt-get install ffmpeg)";
#endif
}

std::string video_partial_path(const std::string& path)
{
    size_t slash = path.find_last_of(PATH_SEPARATORS);
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The extension is split off and put back last because ffmpeg picks the container from the end
    // of the output name.
    std::string extension = extension_of(name);
    std::string stem = name.substr(0, name.size() - extension.size());
    return dir + "." + stem + ".partial-" + std::to_string(current_process_id()) + extension;
}

std::vector<std::string> video_encoder_args(const VideoJob& job, VideoSize picture, int audio_rate,
                                            const std::string& sound_input, const std::string& output)
{
    const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
    const std::string rate = std::to_string(job.rate.numerator) + "/" + std::to_string(job.rate.denominator);
    // "-y" keeps ffmpeg from asking about overwriting, as its standard input carries the pictures.
    // "bgr0" is the byte order of a 0x00RRGGBB word in little-endian memory.
    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats", "-y",
        // The picture on standard input, the sound on the second input; both
        // formats are given, so nothing need be read ahead to find them.
        "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
        "-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size", size, "-framerate", rate, "-i", "pipe:0",
        "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
        "-f", "s16le", "-ar", std::to_string(audio_rate), "-ac", "2", "-i", sound_input,
        "-map", "0:v", "-map", "1:a",
    };
    const std::string filter =
        video_filter(picture.width, picture.height, video_layout(picture.width, picture.height, job.size), job.size);
    if (!filter.empty()) {
        args.push_back("-vf");
        args.push_back(filter);
    }
    args.insert(args.end(), {
        "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "192k",
    });
    if (extension_of(output).empty()) {
        args.push_back("-f");
        args.push_back("mp4");
    }
    if (extension_of(output) == ".mp4" || extension_of(output) == ".mov" || extension_of(output).empty()) {
        args.push_back("-movflags");
        args.push_back("+faststart");
    }
    args.push_back(output);
    return args;
}

// The shares of the first n frames add up to the total for n steps less that for 0, however each
// total is rounded. At 44100 Hz and 30/1 a share is 1470.
int64_t audio_samples_for_frame(int64_t frame, int audio_rate, FrameRate rate)
{
    return samples_in_steps(frame + 1, audio_rate, rate.numerator, rate.denominator) -
           samples_in_steps(frame, audio_rate, rate.numerator, rate.denominator);
}

std::unique_ptr<VideoEncoder> VideoEncoder::start(const VideoJob& job, int audio_rate, std::string* error)
{
    SurfaceView surface;
    if (!display_device_surface(&surface)) {
        *error = "there is no screen surface to record";
        return nullptr;
    }
    // Scale 0 means a surface larger than the video in at least one direction, such as 640 x 480
    // into 320 x 240, as whole multiples only go up.
    if (video_layout(surface.width, surface.height, job.size).scale < 1) {
        *error = "the " + std::to_string(surface.width) + "x" + std::to_string(surface.height) +
                 " screen does not fit in a " + std::to_string(job.size.width) + "x" +
                 std::to_string(job.size.height) + " video (see --video-size)";
        return nullptr;
    }
    std::string ffmpeg = find_program_on_path("ffmpeg");
    if (ffmpeg.empty()) {
        *error = ffmpeg_missing_message();
        return nullptr;
    }
    std::unique_ptr<VideoEncoder> encoder(new VideoEncoder());
    encoder->job_ = job;
    encoder->picture_size_ = VideoSize{surface.width, surface.height};
    encoder->audio_rate_ = audio_rate;
    encoder->partial_path_ = video_partial_path(job.path);
    remove_file(encoder->partial_path_);
    // The arguments hold the second input's name, so it has to be known before the program starts.
    // On failure open_ is still false, so the destructor does not call abandon.
    if (!encoder->ffmpeg_.start(ffmpeg, video_encoder_args(job, encoder->picture_size_, audio_rate,
                                                           encoder->ffmpeg_.second_input_name(),
                                                           encoder->partial_path_), error))
        return nullptr;
    // Ctrl+C stays with the main thread, whose loop handles it.
    VideoEncoder* writer = encoder.get();
    // The thread holds a bare pointer to the encoder, so it must be joined before the encoder
    // goes; finish and abandon both do that through stop_writer.
    encoder->writer_ = start_thread_without_interrupts([writer] { writer->write_packets(); });
    encoder->open_ = true;
    encoder->started_seconds_ = clock_real_seconds();
    sound_device_set_tap(SoundTap{take_sound, encoder.get()});
    return encoder;
}

VideoEncoder::~VideoEncoder()
{
    // finish clears open_ whether it succeeds or not, so this reaches only an encoder dropped
    // midway.
    if (open_)
        abandon();
}

void VideoEncoder::take_sound(void* context, const int16_t* frames, int count, int)
{
    auto* encoder = static_cast<VideoEncoder*>(context);
    // The count is in stereo frames, two values each. sound_ has no lock, so the tap must run on
    // the thread that calls add_frame.
    encoder->sound_.insert(encoder->sound_.end(), frames, frames + 2 * static_cast<size_t>(count));
}

bool VideoEncoder::add_frame(float t, std::string* error)
{
    SurfaceView surface;
    if (!display_device_surface(&surface)) {
        *error = "there is no screen surface to record";
        return false;
    }
    // Raw video carries no size per frame: ffmpeg cuts the stream by the size given at the start,
    // and a different one would shift every later picture.
    if (surface.width != picture_size_.width || surface.height != picture_size_.height) {
        *error = "the screen changed size while recording";
        return false;
    }
    Packet packet;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A failed writer takes no more packets, so without the second test a full queue would
        // hold this thread for ever.
        changed_.wait(lock, [this] { return queue_.size() < VIDEO_QUEUE_FRAMES || write_failed_; });
        if (write_failed_) {
            *error = "ffmpeg failed: " + write_error_;
            return false;
        }
        if (!spare_.empty()) {
            packet = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // The pixels are copied outside the lock so the writer can go on meanwhile; a reused packet
    // already has the right size, and resize then changes nothing.
    packet.picture.resize(static_cast<size_t>(surface.width) * surface.height);
    surface_xrgb(surface, packet.picture.data());

    // The sound of this frame: what the device played up to the clock, cut
    // or padded with silence to the frame's exact share.
    sound_device_play_to_clock();
    auto samples = static_cast<size_t>(audio_samples_for_frame(frames_, audio_rate_, job_.rate)) * 2;
    if (sound_.size() < samples)
        sound_.resize(samples, 0);
    packet.sound.assign(sound_.begin(), sound_.begin() + static_cast<long>(samples));
    sound_.erase(sound_.begin(), sound_.begin() + static_cast<long>(samples));
    ++frames_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(packet));
    }
    changed_.notify_all();
    show_progress(t, false);
    return true;
}

void VideoEncoder::write_packets()
{
    std::string error;
    for (;;) {
        Packet packet;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Closing does not end the loop while packets remain: the writer sends the rest one by
            // one and leaves once the queue is empty. Abandoning makes it leave with packets
            // unsent.
            changed_.wait(lock, [this] { return !queue_.empty() || closed_; });
            if (abandoned_ || queue_.empty())
                break;
            packet = std::move(queue_.front());
            queue_.pop_front();
        }
        // The slot is free as soon as the packet is taken, so add_frame may go on during the
        // write; five packets can then be under way, four queued and one in hand.
        changed_.notify_all();
        ffmpeg_.queue(0, packet.picture.data(), packet.picture.size() * 4);
        ffmpeg_.queue(1, packet.sound.data(), packet.sound.size() * 2);
        bool written = ffmpeg_.write_queued(0, sound_queue_bytes(audio_rate_), &error);
        // Breaking out releases this lock, which has to happen before the same mutex is taken
        // again below the loop.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!written) {
            write_failed_ = true;
            write_error_ = error;
            break;
        }
        spare_.push_back(std::move(packet));
    }
    // The last of the sound goes out once every picture has.
    std::unique_lock<std::mutex> lock(mutex_);
    if (!write_failed_ && !abandoned_) {
        lock.unlock();
        bool written = ffmpeg_.write_queued(0, 0, &error);
        lock.lock();
        if (!written) {
            write_failed_ = true;
            write_error_ = error;
        }
    }
    lock.unlock();
    // Wakes an add_frame held by a full queue, which then sees write_failed_.
    changed_.notify_all();
}

bool VideoEncoder::stop_writer(bool abandoning, std::string* error)
{
    {
        // Set under the lock so that the writer cannot test the old flags and then miss the
        // wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        abandoned_ = abandoning;
    }
    changed_.notify_all();
    // A writer waiting on a pipe wakes when the program at its other end ends.
    if (abandoning)
        ffmpeg_.stop();
    if (writer_.joinable())
        writer_.join();
    if (write_failed_ && error != nullptr)
        *error = write_error_;
    return !write_failed_;
}

void VideoEncoder::show_progress(float t, bool last)
{
    double now = clock_real_seconds();
    if (!last && now - last_progress_seconds_ < 0.5)
        return;
    last_progress_seconds_ = now;
    double span = static_cast<double>(job_.end_time) - job_.start_time;
    double done = static_cast<double>(t) - job_.start_time;
    double fraction = span > 0 ? std::min(1.0, std::max(0.0, done / span)) : 1.0;
    double elapsed = now - started_seconds_;
    double fps = elapsed > 0 ? static_cast<double>(frames_) / elapsed : 0.0;
    // Assumes the rest goes at the pace so far: 30 s spent at a quarter done leaves 30 x 0.75 /
    // 0.25 = 90 s, shown as "1:30".
    double left = fraction > 0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
    std::fprintf(stderr, "\rvideo: %5.1f%%  show %6.1f s  %6.1f fps  %s left   %s", fraction * 100.0,
                 static_cast<double>(t), fps, clock_text(left).c_str(), last ? "\n" : "");
    std::fflush(stderr);
}

bool VideoEncoder::finish(std::string* error)
{
    sound_device_set_tap(SoundTap{});
    open_ = false;
    // The writer must be done before ffmpeg_ is finished, because until then that object is the
    // writer's alone.
    bool written = stop_writer(false, error);
    int code = ffmpeg_.finish();
    if (!written || code != 0) {
        if (written)
            *error = code < 0 ? "ffmpeg was stopped" : "ffmpeg ended with exit code " + std::to_string(code);
        else
            *error = "ffmpeg failed: " + *error;
        remove_file(partial_path_);
        return false;
    }
    // Until here a file already at the final path is untouched, so a failed encoding leaves the
    // earlier video in place.
    if (!replace_file(partial_path_, job_.path)) {
        *error = "cannot name the video " + job_.path;
        remove_file(partial_path_);
        return false;
    }
    show_progress(job_.end_time, true);
    double seconds = static_cast<double>(frames_) * static_cast<double>(job_.rate.denominator) /
                     static_cast<double>(job_.rate.numerator);
    std::fprintf(stderr, "video: wrote %s (%lld frames, %.2f s)\n", job_.path.c_str(),
                 static_cast<long long>(frames_), seconds);
    return true;
}

void VideoEncoder::abandon()
{
    sound_device_set_tap(SoundTap{});
    open_ = false;
    // The order matters: the writer is stopped and joined, then the process is waited for, and
    // only then is the file removed, so that ffmpeg cannot write to it again.
    stop_writer(true, nullptr);
    ffmpeg_.kill_and_wait();
    remove_file(partial_path_);
}

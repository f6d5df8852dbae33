// The ffmpeg pipe, the per-frame sound count and the progress line.
#include "shell/video_encoder.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/display_device.h"
#include "platform/sound_device.h"
#include "shell/video_frame.h"

namespace {

// Sound allowed to wait in the queue while the picture is sent: a second of
// it, so that neither pipe holds up the other.
size_t sound_queue_bytes(int audio_rate)
{
    return static_cast<size_t>(audio_rate) * 4;
}

std::string extension_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return std::string();
    return path.substr(dot);
}

std::string clock_text(double seconds)
{
    if (seconds < 0)
        seconds = 0;
    auto whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

std::string video_partial_path(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string extension = extension_of(name);
    std::string stem = name.substr(0, name.size() - extension.size());
    return dir + "." + stem + ".partial-" + std::to_string(getpid()) + extension;
}

std::vector<std::string> video_encoder_args(const VideoJob& job, int audio_rate, const std::string& output)
{
    const std::string size = std::to_string(job.size.width) + "x" + std::to_string(job.size.height);
    const std::string rate = std::to_string(job.rate.numerator) + "/" + std::to_string(job.rate.denominator);
    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats", "-y",
        // The picture on standard input, the sound on the second input; both
        // formats are given, so nothing need be read ahead to find them.
        "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
        "-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size", size, "-framerate", rate, "-i", "pipe:0",
        "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
        "-f", "s16le", "-ar", std::to_string(audio_rate), "-ac", "2", "-i", "pipe:3",
        "-map", "0:v", "-map", "1:a",
        "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "192k",
    };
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

int64_t audio_samples_for_frame(int64_t frame, int audio_rate, FrameRate rate)
{
    return samples_in_steps(frame + 1, audio_rate, rate.numerator, rate.denominator) -
           samples_in_steps(frame, audio_rate, rate.numerator, rate.denominator);
}

std::unique_ptr<VideoEncoder> VideoEncoder::start(const VideoJob& job, int audio_rate, std::string* error)
{
    std::string ffmpeg = find_program_on_path("ffmpeg");
    if (ffmpeg.empty()) {
        *error = "cannot render a video: the ffmpeg program is not installed (apt-get install ffmpeg)";
        return nullptr;
    }
    std::unique_ptr<VideoEncoder> encoder(new VideoEncoder());
    encoder->job_ = job;
    encoder->audio_rate_ = audio_rate;
    encoder->partial_path_ = video_partial_path(job.path);
    encoder->picture_.assign(static_cast<size_t>(job.size.width) * job.size.height, 0);
    unlink(encoder->partial_path_.c_str());
    if (!encoder->ffmpeg_.start(ffmpeg, video_encoder_args(job, audio_rate, encoder->partial_path_), error))
        return nullptr;
    encoder->open_ = true;
    encoder->started_seconds_ = clock_real_seconds();
    sound_device_set_tap(SoundTap{take_sound, encoder.get()});
    return encoder;
}

VideoEncoder::~VideoEncoder()
{
    if (open_)
        abandon();
}

void VideoEncoder::take_sound(void* context, const int16_t* frames, int count, int)
{
    auto* encoder = static_cast<VideoEncoder*>(context);
    encoder->sound_.insert(encoder->sound_.end(), frames, frames + 2 * static_cast<size_t>(count));
}

bool VideoEncoder::add_frame(float t, std::string* error)
{
    SurfaceView surface;
    if (!display_device_surface(&surface)) {
        *error = "there is no screen surface to record";
        return false;
    }
    VideoLayout layout = video_layout(surface.width, surface.height, job_.size);
    if (layout.scale < 1) {
        *error = "the " + std::to_string(surface.width) + "x" + std::to_string(surface.height) +
                 " screen does not fit in a " + std::to_string(job_.size.width) + "x" +
                 std::to_string(job_.size.height) + " video (see --video-size)";
        return false;
    }
    scale_surface(surface, layout, job_.size, picture_.data());
    ffmpeg_.queue(0, picture_.data(), picture_.size() * 4);

    // The sound of this frame: what the device played up to the clock, cut
    // or padded with silence to the frame's exact share.
    sound_device_play_to_clock();
    auto samples = static_cast<size_t>(audio_samples_for_frame(frames_, audio_rate_, job_.rate)) * 2;
    if (sound_.size() < samples)
        sound_.resize(samples, 0);
    ffmpeg_.queue(1, sound_.data(), samples * 2);
    sound_.erase(sound_.begin(), sound_.begin() + static_cast<long>(samples));
    ++frames_;

    if (!ffmpeg_.write_queued(0, sound_queue_bytes(audio_rate_), error)) {
        *error = "ffmpeg failed: " + *error;
        return false;
    }
    show_progress(t, false);
    return true;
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
    double left = fraction > 0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
    std::fprintf(stderr, "\rvideo: %5.1f%%  show %6.1f s  %6.1f fps  %s left   %s", fraction * 100.0,
                 static_cast<double>(t), fps, clock_text(left).c_str(), last ? "\n" : "");
    std::fflush(stderr);
}

bool VideoEncoder::finish(std::string* error)
{
    sound_device_set_tap(SoundTap{});
    open_ = false;
    bool written = ffmpeg_.write_queued(0, 0, error);
    int code = ffmpeg_.finish();
    if (!written || code != 0) {
        if (written)
            *error = code < 0 ? "ffmpeg was stopped" : "ffmpeg ended with exit code " + std::to_string(code);
        else
            *error = "ffmpeg failed: " + *error;
        unlink(partial_path_.c_str());
        return false;
    }
    if (std::rename(partial_path_.c_str(), job_.path.c_str()) != 0) {
        *error = "cannot name the video " + job_.path;
        unlink(partial_path_.c_str());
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
    ffmpeg_.kill_and_wait();
    unlink(partial_path_.c_str());
}

/*
 * Wraps a GStreamer playbin as a graph that plays one file at a time: RenderFile builds the
 * pipeline with a tempo-keeping audio filter, the chosen audio sink and a video branch ending in
 * an appsink, then blocks until the pipeline has prerolled or failed. Play, pause, seeking, rate,
 * pitch, volume and frame size then act on that pipeline from the owner's thread, and a rate
 * change is applied as a seek that keeps the position. The streaming threads reach the owner only
 * through tStreaming: frames and rendered audio go straight to the option callbacks on those
 * threads, while the natural video size is queued under a mutex and handed out later by
 * DispatchEvents. ClearGraph stops and releases the pipeline and resets rate and pitch to 1.0.
 */
#include "platform/gst/FilterGraph.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace vocora::gst {

namespace {

// A 20 ms stride (30 by default) keeps what is heard within a few
// milliseconds of the reported position at 1.5 times the tempo; the default
// lets a sung syllable come up to 30 ms off its place.
constexpr guint kTempoStrideMs = 20;

// Positions cross the interface in 100-ns units while GStreamer counts nanoseconds, so values are
// divided or multiplied by this: 3 s is 3,000,000,000 ns and 30,000,000 units.
constexpr int64_t kNsPer100Ns = 100;
// How long a state change may take before the graph gives up on it: decoding
// the first frame of a large file on a busy machine stays well inside this.
constexpr int kPrerollTimeoutMs = 20000;
// How long Pause and SeekTo wait for the pipeline to settle into its new state.
constexpr int kStateTimeoutMs = 5000;

// playbin's flags: video (through our own converter), audio and its own volume;
// no subtitles, no visualisation.
constexpr unsigned kPlayVideo = 0x1, kPlayAudio = 0x2, kPlaySoftVolume = 0x10, kPlayNativeVideo = 0x40;

// call_once makes the setup, including the rank change below, happen once however many graphs are
// made and from whichever thread.
void InitialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        // OpenAL's sink (among the optional plugins) is tried by autoaudiosink
        // after the system's own outputs, and where there is no sound card it
        // writes its failure to the terminal of every program that plays.
        if (GstPluginFeature *openal = gst_registry_lookup_feature(gst_registry_get(), "openalsink")) {
            // Rank none keeps autoplugging elements such as autoaudiosink from choosing it; the
            // element can still be made by name.
            gst_plugin_feature_set_rank(openal, GST_RANK_NONE);
            gst_object_unref(openal);
        }
    });
}

// Every required element comes through here, so a missing plugin surfaces as a tGraphError naming
// the factory instead of a null element.
GstElement *Make(const char *factory)
{
    GstElement *e = gst_element_factory_make(factory, nullptr);
    if (!e)
        throw tGraphError(std::string("The media engine has no element \"") + factory + "\"");
    return e;
}

// element ! element ! ... inside a bin whose sink pad is the first one's.
GstElement *MakeSinkBin(const char *name, std::initializer_list<GstElement *> chain)
{
    GstElement *bin = gst_bin_new(name);
    GstElement *previous = nullptr;
    for (GstElement *e : chain) {
        // The bin takes each element's floating reference, so the caller owns none of them
        // afterwards.
        gst_bin_add(GST_BIN(bin), e);
        if (previous)
            gst_element_link(previous, e);
        previous = e;
    }
    // The ghost pad lets playbin link to the bin as if it were one sink; it holds its own
    // reference to the target, so the one taken here is dropped.
    GstPad *target = gst_element_get_static_pad(*chain.begin(), "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
    gst_object_unref(target);
    return bin;
}

// Without scaletempo a rate change would shift the pitch. Fed the small
// buffers some demuxers push (AVI's 1024-frame chunks), scaletempo stamps its
// output with gaps and the sink renders about a third too little sound at
// rate 1.5; cut into even 20 ms buffers with continuous times first, every
// container plays its sound whole. The pitch shifter, last, changes the key
// at the same tempo. audiobuffersplit and pitch come with an optional plugin
// set; without them scaletempo works alone and the key stays.
GstElement *MakeTempoFilter(GstElement *&pitch, double pitchFactor)
{
    GstElement *tempo = Make("scaletempo");
    g_object_set(tempo, "stride", kTempoStrideMs, nullptr);
    // Unlike Make, these two may come back null and are simply left out.
    GstElement *split = gst_element_factory_make("audiobuffersplit", nullptr);
    pitch = gst_element_factory_make("pitch", nullptr);
    // With neither optional element, scaletempo alone is the filter and pitch stays null, so the
    // graph holds no pitch shifter.
    if (!split && !pitch)
        return tempo;
    GstElement *bin = gst_bin_new("tempo");
    std::vector<GstElement *> chain;
    // Linked in the order split, tempo, pitch, skipping whichever is missing: with only pitch
    // missing the chain is audiobuffersplit then scaletempo.
    for (GstElement *e : {split, tempo, pitch})
        if (e) {
            gst_bin_add(GST_BIN(bin), e);
            if (!chain.empty())
                gst_element_link(chain.back(), e);
            chain.push_back(e);
        }
    if (pitch)
        g_object_set(pitch, "pitch", static_cast<gfloat>(pitchFactor), nullptr);
    // As a filter the bin needs both a sink and a src ghost pad, taken from the first and last
    // element actually in the chain.
    GstPad *in = gst_element_get_static_pad(chain.front(), "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
    gst_object_unref(in);
    GstPad *out = gst_element_get_static_pad(chain.back(), "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("src", out));
    gst_object_unref(out);
    return bin;
}

GstCaps *FrameCaps(int width, int height)
{
    // BGRx is fixed so Deliver can copy four bytes per pixel; the size is added only when both
    // sides are positive, and the 1:1 pixel aspect leaves videoscale no room to keep the picture's
    // own aspect.
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    if (width > 0 && height > 0)
        gst_caps_set_simple(caps, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, "pixel-aspect-ratio",
                            GST_TYPE_FRACTION, 1, 1, nullptr);
    return caps;
}

} // namespace

bool EngineAvailable()
{
    InitialiseOnce();
    // Only the elements every graph needs are checked; the optional audiobuffersplit and pitch and
    // the decoders a given file needs are not.
    for (const char *name : {"playbin", "scaletempo", "autoaudiosink", "fakesink", "audioconvert", "videoconvert",
                             "videoscale", "capsfilter", "appsink"}) {
        GstElementFactory *factory = gst_element_factory_find(name);
        if (!factory)
            return false;
        gst_object_unref(factory);
    }
    return true;
}

// What the streaming threads share with the graph's own thread.
struct tFilterGraph::tStreaming {
    // Refers to the owner's Options_, which is declared before Streaming_ and so is already
    // constructed when this is made.
    const tGraphOptions &Options;
    std::mutex Lock;
    // A queued event in the (code, param1, param2) form OnEvent takes, filled on a streaming
    // thread and drained by DispatchEvents.
    struct tEvent {
        long Code;
        int64_t Param1, Param2;
    };
    std::vector<tEvent> Events;
    int NaturalWidth = 0, NaturalHeight = 0;
    bool HasVideo = false;
    // Reused by the streaming threads (one each).
    mci::tVideoFrame Frame;
    std::vector<int16_t> Audio;

    explicit tStreaming(const tGraphOptions &options) : Options(options) {}

    // Called by ClearGraph so size events and the video flag of the previous file never reach the
    // next one.
    void Reset()
    {
        std::lock_guard lock(Lock);
        Events.clear();
        NaturalWidth = NaturalHeight = 0;
        HasVideo = false;
    }

    // The decoder's caps name the natural size: report it when it changes.
    static GstPadProbeReturn CapsProbe(GstPad *, GstPadProbeInfo *info, gpointer self)
    {
        // The probe sits on videoconvert's sink pad, so the caps seen are the decoder's, before
        // scaling to the requested frame size; other events pass untouched.
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
            return GST_PAD_PROBE_OK;
        GstCaps *caps = nullptr;
        gst_event_parse_caps(event, &caps);
        const GstStructure *s = gst_caps_get_structure(caps, 0);
        int w = 0, h = 0;
        // Caps lacking width or height are ignored and leave HasVideo as it was.
        if (gst_structure_get_int(s, "width", &w) && gst_structure_get_int(s, "height", &h))
            static_cast<tStreaming *>(self)->SizeSeen(w, h);
        return GST_PAD_PROBE_OK;
    }

    void SizeSeen(int w, int h)
    {
        std::lock_guard lock(Lock);
        HasVideo = true;
        // Caps repeating the current size queue no further event.
        if (w == NaturalWidth && h == NaturalHeight)
            return;
        NaturalWidth = w;
        NaturalHeight = h;
        // Width goes in the low and height in the high 16 bits: 1920 × 1080 gives 1920 | (1080 <<
        // 16) = 70,780,800.
        Events.push_back({kEventVideoSizeChanged, int64_t(uint32_t(w & 0xFFFF) | (uint32_t(h & 0xFFFF) << 16)), 0});
    }

    static GstFlowReturn NewPreroll(GstAppSink *sink, gpointer self)
    {
        // The preroll sample is the paused frame, so OnFrame also sees the first picture before
        // playback starts; returning OK either way never stops the stream.
        static_cast<tStreaming *>(self)->Deliver(gst_app_sink_pull_preroll(sink));
        return GST_FLOW_OK;
    }

    static GstFlowReturn NewSample(GstAppSink *sink, gpointer self)
    {
        static_cast<tStreaming *>(self)->Deliver(gst_app_sink_pull_sample(sink));
        return GST_FLOW_OK;
    }

    void Deliver(GstSample *sample)
    {
        // A null pull is skipped.
        if (!sample)
            return;
        GstVideoInfo info;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (Options.OnFrame && buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const int w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
            // Each source row may be padded past its w × 4 bytes; Frame.Pixels is packed without
            // the padding.
            const size_t stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), row = size_t(w) * 4;
            // The last row need not be padded, so the check asks for h - 1 full strides plus one
            // bare row: 640 × 480 with a 2,600-byte stride needs 2600 × 479 + 2560 = 1,247,960
            // bytes.
            if (map.size >= stride * (h - 1) + row) {
                Frame.Width = w;
                Frame.Height = h;
                Frame.Pixels.resize(row * h);
                for (int y = 0; y < h; ++y)
                    std::memcpy(&Frame.Pixels[row * y], map.data + stride * y, row);
                const GstSegment *segment = gst_sample_get_segment(sample);
                const GstClockTime pts = GST_BUFFER_PTS(buffer);
                // The buffer time is turned into stream time through the segment, so after a seek
                // or at another rate the frame carries its place in the file.
                const guint64 streamTime = segment && GST_CLOCK_TIME_IS_VALID(pts)
                                               ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts)
                                               : GST_CLOCK_TIME_NONE;
                // A frame without a valid time is stamped 0.
                Frame.TimeMs = GST_CLOCK_TIME_IS_VALID(streamTime) ? int64_t(streamTime / GST_MSECOND) : 0;
                Options.OnFrame(Frame);
            }
            gst_buffer_unmap(buffer, &map);
        }
        // The pulled sample is released here whether or not it was delivered.
        gst_sample_unref(sample);
    }

    // fakesink's handoff comes after the buffer waited for its time on the clock.
    static void AudioRendered(GstElement *, GstBuffer *buffer, GstPad *pad, gpointer self)
    {
        auto *s = static_cast<tStreaming *>(self);
        // The capsfilter before the fakesink makes these caps S16LE interleaved; channels and rate
        // are read from them for each buffer.
        GstCaps *caps = gst_pad_get_current_caps(pad);
        if (!caps)
            return;
        int channels = 0, rate = 0;
        const GstStructure *st = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(st, "channels", &channels);
        gst_structure_get_int(st, "rate", &rate);
        gst_caps_unref(caps);
        GstMapInfo map;
        // Missing caps, zero channels or an unmappable buffer drop the buffer, which also keeps
        // the division by channels below from seeing zero.
        if (channels <= 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        // 4,096 bytes of stereo give 2,048 samples and 1,024 frames; the vector is reused, so the
        // samples are valid only during OnAudio.
        s->Audio.resize(map.size / sizeof(int16_t));
        std::memcpy(s->Audio.data(), map.data, s->Audio.size() * sizeof(int16_t));
        gst_buffer_unmap(buffer, &map);
        s->Options.OnAudio({s->Audio.data(), s->Audio.size() / size_t(channels), channels, rate});
    }
};

tFilterGraph::tFilterGraph(tGraphOptions options)
    : Options_(std::move(options)), Streaming_(std::make_unique<tStreaming>(Options_))
{
    InitialiseOnce();
}

tFilterGraph::~tFilterGraph()
{
    // Stopping the pipeline here, before members are destroyed, halts the streaming threads while
    // the tStreaming their callbacks point to still exists.
    ClearGraph();
}

void tFilterGraph::SetActive(bool active)
{
    // Deactivating drops the pipeline; activating builds nothing until RenderFile.
    if (!active)
        ClearGraph();
    Active_ = active;
}

void tFilterGraph::ClearGraph()
{
    if (Pipeline_) {
        // Going to NULL first stops the streaming threads and frees their resources before the
        // last reference is dropped.
        gst_element_set_state(Pipeline_, GST_STATE_NULL);
        gst_object_unref(Pipeline_);
        Pipeline_ = nullptr;
        // Both belong to the pipeline and go with it, so only the pointers are cleared.
        ScaleCaps_ = nullptr;
        PitchShifter_ = nullptr;
    }
    Streaming_->Reset();
    // Each new file starts at normal speed and key, and RenderFile builds its pitch element at
    // 1.0.
    Rate_ = 1.0;
    Pitch_ = 1.0;
}

void tFilterGraph::RenderFile(const std::string &fileName)
{
    if (!Active_)
        throw tGraphError("The filter graph is not active");
    ClearGraph();
    GError *error = nullptr;
    // playbin takes a URI; a name that cannot be turned into one fails here with GLib's message.
    gchar *uri = gst_filename_to_uri(fileName.c_str(), &error);
    if (!uri) {
        const std::string message = error ? error->message : "Invalid file name";
        g_clear_error(&error);
        throw tGraphError(message);
    }
    GstElement *playbin = Make("playbin");
    // ref_sink takes over the floating reference, so Pipeline_ holds one ordinary reference that
    // ClearGraph releases.
    Pipeline_ = GST_ELEMENT(gst_object_ref_sink(playbin));
    // No subtitle or visualisation flags; native video keeps playbin from adding its own
    // conversion, leaving it to the video bin below.
    g_object_set(Pipeline_, "uri", uri, "flags", kPlayVideo | kPlayAudio | kPlaySoftVolume | kPlayNativeVideo, nullptr);
    g_free(uri);

    // PitchShifter_ is filled through the reference with the pitch element inside the filter, or
    // null.
    g_object_set(Pipeline_, "audio-filter", MakeTempoFilter(PitchShifter_, Pitch_), nullptr);
    if (Options_.Audio == tAudioOutput::Counted) {
        // Counted output converts to 16-bit interleaved samples so AudioRendered can copy them as
        // int16_t; sync makes each handoff wait for the clock.
        GstElement *convert = Make("audioconvert"), *caps = Make("capsfilter"), *sink = Make("fakesink");
        GstCaps *s16 = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved");
        g_object_set(caps, "caps", s16, nullptr);
        gst_caps_unref(s16);
        g_object_set(sink, "sync", TRUE, "signal-handoffs", TRUE, nullptr);
        // Without OnAudio no handler is connected and the fakesink only keeps time.
        if (Options_.OnAudio)
            g_signal_connect(sink, "handoff", G_CALLBACK(tStreaming::AudioRendered), Streaming_.get());
        g_object_set(Pipeline_, "audio-sink", MakeSinkBin("audio", {convert, caps, sink}), nullptr);
    } else {
        g_object_set(Pipeline_, "audio-sink", Make("autoaudiosink"), nullptr);
    }

    GstElement *convert = Make("videoconvert"), *scale = Make("videoscale"), *caps = Make("capsfilter");
    GstElement *appsink = Make("appsink");
    GstCaps *frameCaps = FrameCaps(FrameWidth_, FrameHeight_);
    g_object_set(caps, "caps", frameCaps, nullptr);
    gst_caps_unref(frameCaps);
    // Kept so SetFrameSize can change the scaling of a rendered graph.
    ScaleCaps_ = caps;
    // At most two frames wait in the appsink, older ones dropped when it is full; sync releases
    // each at its time on the clock.
    g_object_set(appsink, "sync", TRUE, "max-buffers", 2, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = tStreaming::NewPreroll;
    callbacks.new_sample = tStreaming::NewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, Streaming_.get(), nullptr);
    GstPad *decoded = gst_element_get_static_pad(convert, "sink");
    // Registered before the bin reaches playbin, so the first caps event is already seen.
    gst_pad_add_probe(decoded, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, tStreaming::CapsProbe, Streaming_.get(), nullptr);
    gst_object_unref(decoded);
    g_object_set(Pipeline_, "video-sink", MakeSinkBin("video", {convert, scale, caps, appsink}), nullptr);

    // Applied before pausing so it holds from the first sample: 5000 gives playbin a volume of
    // 0.5.
    g_object_set(Pipeline_, "volume", double(Volume_) / kMaxVolume, nullptr);
    try {
        // An immediate failure has already posted its error, so a zero wait only collects it;
        // otherwise the change is asynchronous and preroll gets up to 20 s.
        if (gst_element_set_state(Pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
            WaitForPreroll(0); // the bus holds the reason
        else
            WaitForPreroll(kPrerollTimeoutMs);
    } catch (...) {
        // The half-built pipeline is released before the error leaves, so Rendered() is false
        // afterwards.
        ClearGraph();
        throw;
    }
}

// Until the graph is paused on its first frame; an error on the way is thrown
// with the engine's message.
void tFilterGraph::WaitForPreroll(int timeoutMs)
{
    GstBus *bus = gst_element_get_bus(Pipeline_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string failure;
    for (;;) {
        // The wait left is recomputed each round and never negative, so with timeoutMs 0 the pop
        // only takes a message already waiting.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
        GstMessage *msg = gst_bus_timed_pop_filtered(bus, std::max<int64_t>(0, left.count()),
                                                     GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE));
        if (!msg) {
            // With a zero wait, no message means the state change failed without posting an error.
            failure = timeoutMs > 0 ? "The media engine did not open the file in time" : "The media engine failed";
            break;
        }
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ASYNC_DONE) {
            gst_message_unref(msg);
            gst_object_unref(bus);
            return;
        }
        GError *error = nullptr;
        gst_message_parse_error(msg, &error, nullptr);
        failure = error ? error->message : "The media engine failed";
        g_clear_error(&error);
        gst_message_unref(msg);
        break;
    }
    gst_object_unref(bus);
    throw tGraphError(failure);
}

bool tFilterGraph::Play()
{
    // The change is asynchronous; true means only that it was not refused.
    return Pipeline_ && gst_element_set_state(Pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool tFilterGraph::Pause()
{
    if (!Pipeline_ || gst_element_set_state(Pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    // Waits up to 5 s for the pause to complete, so the sinks have prerolled when this returns.
    return gst_element_get_state(Pipeline_, nullptr, nullptr, kStateTimeoutMs * GST_MSECOND) !=
           GST_STATE_CHANGE_FAILURE;
}

bool tFilterGraph::Stop()
{
    // READY keeps the pipeline, so Rendered() stays true; State reports it as Stopped.
    return Pipeline_ && gst_element_set_state(Pipeline_, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
}

// The state the graph is in or on its way to.
tGraphState tFilterGraph::State()
{
    if (!Active_)
        return tGraphState::Uninitialised;
    if (!Pipeline_)
        return tGraphState::Stopped;
    GstState current = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    // A zero timeout does not wait, and a pending target counts as reached, so a Play just asked
    // for reads as Playing.
    gst_element_get_state(Pipeline_, &current, &pending, 0);
    const GstState state = pending != GST_STATE_VOID_PENDING ? pending : current;
    switch (state) {
    case GST_STATE_PLAYING: return tGraphState::Playing;
    case GST_STATE_PAUSED: return tGraphState::Paused;
    default: return tGraphState::Stopped;
    }
}

void tFilterGraph::SetVolume(int volume)
{
    // The engine volume is the fraction of kMaxVolume; the clamped value is kept and given to the
    // next file too.
    Volume_ = std::clamp(volume, 0, kMaxVolume);
    if (Pipeline_)
        g_object_set(Pipeline_, "volume", double(Volume_) / kMaxVolume, nullptr);
}

bool tFilterGraph::GetDuration(int64_t &duration)
{
    gint64 ns = 0;
    // False before a file is rendered, while the engine cannot yet answer, or for a negative
    // answer.
    if (!Pipeline_ || !gst_element_query_duration(Pipeline_, GST_FORMAT_TIME, &ns) || ns < 0)
        return false;
    // 180 s is 180,000,000,000 ns and 1,800,000,000 units.
    duration = ns / kNsPer100Ns;
    return true;
}

bool tFilterGraph::GetCurrentPosition(int64_t &position)
{
    gint64 ns = 0;
    if (!Pipeline_ || !gst_element_query_position(Pipeline_, GST_FORMAT_TIME, &ns) || ns < 0)
        return false;
    position = ns / kNsPer100Ns;
    return true;
}

void tFilterGraph::SeekTo(int64_t positionNs, double rate)
{
    // Flushing discards queued data so the new place plays at once; accurate seeking lands on the
    // exact time instead of the nearest keyframe.
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    // Only the start is set, so the stop stays where it was; callers check the pipeline exists.
    if (!gst_element_seek(Pipeline_, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, positionNs, GST_SEEK_TYPE_NONE,
                          GST_CLOCK_TIME_NONE))
        throw tGraphError("The media engine refused the seek");
    // The flushing seek makes the pipeline preroll again; this waits up to 5 s for it and does not
    // look at the result.
    gst_element_get_state(Pipeline_, nullptr, nullptr, kStateTimeoutMs * GST_MSECOND);
}

bool tFilterGraph::SetCurrentPosition(int64_t position)
{
    if (!Pipeline_)
        return false;
    try {
        // Negative positions seek to 0, and the current rate goes with the seek so it is kept.
        SeekTo(std::max<int64_t>(0, position) * kNsPer100Ns, Rate_);
        return true;
    } catch (const tGraphError &) {
        return false;
    }
}

bool tFilterGraph::SetRate(double rate)
{
    // The negated test also refuses NaN.
    if (!(rate > 0))
        return false;
    Rate_ = rate;
    if (!Pipeline_)
        return true;
    int64_t here = 0;
    // GStreamer changes the rate through a seek, so the graph seeks to where it is at the new
    // rate; if the position cannot be asked, here stays 0 and the seek goes to the start.
    GetCurrentPosition(here);
    try {
        SeekTo(here * kNsPer100Ns, rate);
        return true;
    } catch (const tGraphError &) {
        return false;
    }
}

bool tFilterGraph::CanChangePitch() const
{
    // A built shifter answers at once; otherwise the registry is asked whether the element exists.
    if (PitchShifter_)
        return true;
    GstElementFactory *factory = gst_element_factory_find("pitch");
    if (factory)
        gst_object_unref(factory);
    return factory != nullptr;
}

bool tFilterGraph::SetPitch(double factor)
{
    // Refuses non-positive and NaN factors, and every factor where no pitch element can be made.
    if (!(factor > 0) || !CanChangePitch())
        return false;
    Pitch_ = factor;
    // Without a built shifter only Pitch_ changes.
    if (PitchShifter_)
        g_object_set(PitchShifter_, "pitch", static_cast<gfloat>(factor), nullptr);
    return true;
}

void tFilterGraph::SetFrameSize(int width, int height)
{
    // A non-positive side turns both to 0: 640 × 0 becomes 0 × 0, the natural size.
    if (width <= 0 || height <= 0)
        width = height = 0;
    if (width == FrameWidth_ && height == FrameHeight_)
        return;
    FrameWidth_ = width;
    FrameHeight_ = height;
    // A rendered graph has its capsfilter changed in place; otherwise the size applies at the next
    // RenderFile.
    if (ScaleCaps_) {
        GstCaps *caps = FrameCaps(width, height);
        g_object_set(ScaleCaps_, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
}

bool tFilterGraph::HasVideo() const
{
    // Written by the caps probe on a streaming thread, so read under the same lock.
    std::lock_guard lock(Streaming_->Lock);
    return Streaming_->HasVideo;
}

void tFilterGraph::DispatchEvents()
{
    std::vector<tStreaming::tEvent> events;
    {
        std::lock_guard lock(Streaming_->Lock);
        // Swapped out under the lock and handled outside it, so OnEvent may call HasVideo or other
        // locking methods without deadlock and streaming threads are not held up.
        events.swap(Streaming_->Events);
    }
    if (OnEvent)
        for (const auto &e : events)
            OnEvent(e.Code, e.Param1, e.Param2);
}

} // namespace vocora::gst

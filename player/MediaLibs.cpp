/*
 * Loads libVLC and the four GStreamer libraries at run time with dlopen, and defines C forwarders
 * for every function the program calls, each under the library's own name. One X-macro list per
 * library generates the slot enum, the table of symbol names and the forwarders, so all three
 * share one order. ensure runs load once per library and keeps either one pointer per slot or the
 * reason the load failed. A forwarder fetches its pointer on its first call and keeps it. The
 * hand-written start functions check the load first and fail the way the library itself would.
 */
#include "player/MediaLibs.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/videooverlay.h>
#include <vlc/vlc.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

// The functions the program calls, per library: return type, name, parameters, arguments. Each becomes
// a forwarder below; the engines' start functions (libvlc_new, gst_init_check and the version
// queries) are written out by hand, since they answer without the library.
#define VELLORO_VLC_FUNCTIONS(X)                                                                             \
    X(int, libvlc_audio_get_track_count, (libvlc_media_player_t * p), (p))                                    \
    X(void, libvlc_audio_set_callbacks,                                                                        \
      (libvlc_media_player_t * p, libvlc_audio_play_cb play, libvlc_audio_pause_cb pause,                      \
       libvlc_audio_resume_cb resume, libvlc_audio_flush_cb flush, libvlc_audio_drain_cb drain, void* opaque), \
      (p, play, pause, resume, flush, drain, opaque))                                                          \
    X(void, libvlc_audio_set_format, (libvlc_media_player_t * p, const char* format, unsigned rate, unsigned channels), \
      (p, format, rate, channels))                                                                             \
    X(int, libvlc_audio_set_volume, (libvlc_media_player_t * p, int volume), (p, volume))                     \
    X(int, libvlc_event_attach,                                                                                \
      (libvlc_event_manager_t * m, libvlc_event_type_t type, libvlc_callback_t callback, void* data),          \
      (m, type, callback, data))                                                                               \
    X(void, libvlc_event_detach,                                                                               \
      (libvlc_event_manager_t * m, libvlc_event_type_t type, libvlc_callback_t callback, void* data),          \
      (m, type, callback, data))                                                                               \
    X(void, libvlc_media_add_option, (libvlc_media_t * m, const char* option), (m, option))                   \
    X(libvlc_media_parsed_status_t, libvlc_media_get_parsed_status, (libvlc_media_t * m), (m))                \
    X(libvlc_media_t*, libvlc_media_new_location, (libvlc_instance_t * i, const char* mrl), (i, mrl))         \
    X(libvlc_media_t*, libvlc_media_new_path, (libvlc_instance_t * i, const char* path), (i, path))           \
    X(void, libvlc_media_parse_stop, (libvlc_media_t * m), (m))                                               \
    X(int, libvlc_media_parse_with_options, (libvlc_media_t * m, libvlc_media_parse_flag_t flags, int timeout), \
      (m, flags, timeout))                                                                                     \
    X(libvlc_event_manager_t*, libvlc_media_player_event_manager, (libvlc_media_player_t * p), (p))           \
    X(libvlc_time_t, libvlc_media_player_get_length, (libvlc_media_player_t * p), (p))                        \
    X(libvlc_state_t, libvlc_media_player_get_state, (libvlc_media_player_t * p), (p))                        \
    X(libvlc_media_player_t*, libvlc_media_player_new, (libvlc_instance_t * i), (i))                          \
    X(int, libvlc_media_player_play, (libvlc_media_player_t * p), (p))                                        \
    X(void, libvlc_media_player_release, (libvlc_media_player_t * p), (p))                                    \
    X(void, libvlc_media_player_set_media, (libvlc_media_player_t * p, libvlc_media_t * m), (p, m))           \
    X(void, libvlc_media_player_set_pause, (libvlc_media_player_t * p, int pause), (p, pause))                \
    X(int, libvlc_media_player_set_rate, (libvlc_media_player_t * p, float rate), (p, rate))                  \
    X(void, libvlc_media_player_set_time, (libvlc_media_player_t * p, libvlc_time_t time), (p, time))         \
    X(void, libvlc_media_player_set_xwindow, (libvlc_media_player_t * p, uint32_t drawable), (p, drawable))   \
    X(void, libvlc_media_player_stop, (libvlc_media_player_t * p), (p))                                       \
    X(void, libvlc_media_release, (libvlc_media_t * m), (m))                                                  \
    X(unsigned, libvlc_media_tracks_get, (libvlc_media_t * m, libvlc_media_track_t * **tracks), (m, tracks))  \
    X(void, libvlc_media_tracks_release, (libvlc_media_track_t * *tracks, unsigned count), (tracks, count))   \
    X(void, libvlc_release, (libvlc_instance_t * i), (i))                                                     \
    X(int, libvlc_video_get_size, (libvlc_media_player_t * p, unsigned num, unsigned* x, unsigned* y), (p, num, x, y)) \
    X(int, libvlc_video_get_track, (libvlc_media_player_t * p), (p))                                          \
    X(int, libvlc_video_get_track_count, (libvlc_media_player_t * p), (p))

// The order of entries fixes the slot numbers. Adding an entry adds its enum value, its name
// string and its forwarder together, so only the hand-written starts need listing by hand, in both
// the enum and the name table.
#define VELLORO_GST_FUNCTIONS(X)                                                                             \
    X(GType, gst_app_sink_get_type, (void), ())                                                                \
    X(GstSample*, gst_app_sink_pull_sample, (GstAppSink * sink), (sink))                                      \
    X(void, gst_app_sink_set_callbacks,                                                                        \
      (GstAppSink * sink, GstAppSinkCallbacks * callbacks, gpointer data, GDestroyNotify notify),             \
      (sink, callbacks, data, notify))                                                                         \
    X(gboolean, gst_bin_add, (GstBin * bin, GstElement * element), (bin, element))                            \
    X(GstElement*, gst_bin_get_by_name, (GstBin * bin, const gchar* name), (bin, name))                       \
    X(GType, gst_bin_get_type, (void), ())                                                                     \
    X(gboolean, gst_buffer_map, (GstBuffer * buffer, GstMapInfo * info, GstMapFlags flags), (buffer, info, flags)) \
    X(void, gst_buffer_unmap, (GstBuffer * buffer, GstMapInfo * info), (buffer, info))                        \
    X(void, gst_bus_set_sync_handler, (GstBus * bus, GstBusSyncHandler func, gpointer data, GDestroyNotify notify), \
      (bus, func, data, notify))                                                                               \
    X(GstCaps*, gst_caps_from_string, (const gchar* text), (text))                                            \
    X(guint, gst_caps_get_size, (const GstCaps* caps), (caps))                                                \
    X(GstStructure*, gst_caps_get_structure, (const GstCaps* caps, guint index), (caps, index))               \
    X(GstDiscovererInfo*, gst_discoverer_discover_uri, (GstDiscoverer * d, const gchar* uri, GError** err),   \
      (d, uri, err))                                                                                           \
    X(GList*, gst_discoverer_info_get_audio_streams, (GstDiscovererInfo * info), (info))                      \
    X(GstDiscovererResult, gst_discoverer_info_get_result, (const GstDiscovererInfo* info), (info))           \
    X(GList*, gst_discoverer_info_get_video_streams, (GstDiscovererInfo * info), (info))                      \
    X(GstDiscoverer*, gst_discoverer_new, (GstClockTime timeout, GError** err), (timeout, err))               \
    X(void, gst_discoverer_stream_info_list_free, (GList * infos), (infos))                                   \
    X(GstElementFactory*, gst_element_factory_find, (const gchar* name), (name))                              \
    X(const gchar*, gst_element_factory_get_metadata, (GstElementFactory * factory, const gchar* key), (factory, key)) \
    X(GstElement*, gst_element_factory_make, (const gchar* factory, const gchar* name), (factory, name))      \
    X(GstBus*, gst_element_get_bus, (GstElement * element), (element))                                        \
    X(GstElementFactory*, gst_element_get_factory, (GstElement * element), (element))                         \
    X(GstStateChangeReturn, gst_element_get_state,                                                             \
      (GstElement * element, GstState * state, GstState * pending, GstClockTime timeout),                     \
      (element, state, pending, timeout))                                                                      \
    X(GstPad*, gst_element_get_static_pad, (GstElement * element, const gchar* name), (element, name))        \
    X(GType, gst_element_get_type, (void), ())                                                                 \
    X(gboolean, gst_element_link, (GstElement * src, GstElement * dest), (src, dest))                         \
    X(gboolean, gst_element_query_duration, (GstElement * element, GstFormat format, gint64 * duration),      \
      (element, format, duration))                                                                             \
    X(gboolean, gst_element_query_position, (GstElement * element, GstFormat format, gint64 * position),      \
      (element, format, position))                                                                             \
    X(gboolean, gst_element_seek,                                                                              \
      (GstElement * element, gdouble rate, GstFormat format, GstSeekFlags flags, GstSeekType startType,       \
       gint64 start, GstSeekType stopType, gint64 stop),                                                       \
      (element, rate, format, flags, startType, start, stopType, stop))                                        \
    X(GstStateChangeReturn, gst_element_set_state, (GstElement * element, GstState state), (element, state))  \
    X(gchar*, gst_filename_to_uri, (const gchar* filename, GError** error), (filename, error))                \
    X(gboolean, gst_is_video_overlay_prepare_window_handle_message, (GstMessage * message), (message))        \
    X(void, gst_message_parse_state_changed,                                                                   \
      (GstMessage * message, GstState * oldState, GstState * newState, GstState * pending),                   \
      (message, oldState, newState, pending))                                                                  \
    X(void, gst_mini_object_unref, (GstMiniObject * object), (object))                                        \
    X(GType, gst_object_get_type, (void), ())                                                                  \
    X(gpointer, gst_object_ref_sink, (gpointer object), (object))                                             \
    X(void, gst_object_unref, (gpointer object), (object))                                                    \
    X(GstCaps*, gst_pad_get_current_caps, (GstPad * pad), (pad))                                              \
    X(GstPadLinkReturn, gst_pad_link, (GstPad * src, GstPad * sink), (src, sink))                             \
    X(GstCaps*, gst_pad_query_caps, (GstPad * pad, GstCaps * filter), (pad, filter))                          \
    X(GstElement*, gst_parse_bin_from_description, (const gchar* description, gboolean ghost, GError** err),  \
      (description, ghost, err))                                                                               \
    X(GstElement*, gst_pipeline_new, (const gchar* name), (name))                                             \
    X(GType, gst_plugin_feature_get_type, (void), ())                                                          \
    X(GstBuffer*, gst_sample_get_buffer, (GstSample * sample), (sample))                                      \
    X(GstCaps*, gst_sample_get_caps, (GstSample * sample), (sample))                                          \
    X(gboolean, gst_structure_get_int, (const GstStructure* s, const gchar* field, gint* value), (s, field, value)) \
    X(const gchar*, gst_structure_get_name, (const GstStructure* s), (s))                                     \
    X(GType, gst_video_overlay_get_type, (void), ())                                                           \
    X(void, gst_video_overlay_set_window_handle, (GstVideoOverlay * overlay, guintptr handle), (overlay, handle))

namespace lv::player {
namespace {

// Expands each entry to its bare name followed by a comma, so the enum lists the functions in list
// order. The two hand-written starts come next, and Count ends up equal to the number of names.
#define VELLORO_SLOT(ret, name, params, args) name,
enum class VlcSlot { VELLORO_VLC_FUNCTIONS(VELLORO_SLOT) libvlc_new, libvlc_get_version, Count };
enum class GstSlot { VELLORO_GST_FUNCTIONS(VELLORO_SLOT) gst_init_check, gst_version, Count };
#undef VELLORO_SLOT

#define VELLORO_NAME(ret, name, params, args) #name,
// The stringified names follow the slot order, so kVlcNames[i] is the symbol looked up for slot i,
// and likewise for GStreamer.
const char* const kVlcNames[] = {VELLORO_VLC_FUNCTIONS(VELLORO_NAME) "libvlc_new", "libvlc_get_version"};
const char* const kGstNames[] = {VELLORO_GST_FUNCTIONS(VELLORO_NAME) "gst_init_check", "gst_version"};
#undef VELLORO_NAME
// Guards the pairing of names and slots. A start function added to the enum but not to the name
// table, or the reverse, fails to compile instead of shifting every later lookup by one.
static_assert(std::size(kVlcNames) == static_cast<std::size_t>(VlcSlot::Count));
static_assert(std::size(kGstNames) == static_cast<std::size_t>(GstSlot::Count));

// The system's names of the libraries (found where the dynamic loader finds any library, never in the
// working folder). GStreamer's are loaded together: its player and waveform use all four.
const std::vector<const char*> kVlcFiles = {"libvlc.so.5"};
// The four files are opened and searched as one set. A missing file fails the whole set, and each
// symbol is taken from the first handle that has it.
const std::vector<const char*> kGstFiles = {"libgstreamer-1.0.so.0", "libgstapp-1.0.so.0", "libgstvideo-1.0.so.0",
                                            "libgstpbutils-1.0.so.0"};

// The outcome of loading one library set. functions holds one pointer per slot and is written only
// by load. ok becomes true only when every slot was found. problem holds the text of the first
// failure and stays empty on success.
struct Loaded {
    std::once_flag once;
    std::atomic<bool> tried{false};  // set once the answer below stands
    bool ok = false;
    std::string problem;
    std::vector<void*> functions;
};

// Function-local statics, so each record is built on first use and lives until the program ends.
// Any value other than Vlc selects the GStreamer record.
Loaded& state(MediaLibrary library)
{
    static Loaded vlc;
    static Loaded gst;
    return library == MediaLibrary::Vlc ? vlc : gst;
}

// RTLD_NOW resolves each library's own symbols during dlopen, so an incomplete library fails here
// and not during a later call. RTLD_LOCAL keeps its symbols out of the lookups for libraries
// loaded afterwards. The first failure writes its reason to problem and returns, leaving ok false.
void load(Loaded& into, const std::vector<const char*>& files, const char* const* names, std::size_t count)
{
    std::vector<void*> handles;
    for (const char* file : files) {
        void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror returns the latest loader message or null, hence the fallback text.
            const char* why = ::dlerror();
            into.problem = std::string(file) + " cannot be loaded: " + (why ? why : "unknown reason");
            return;
        }
        handles.push_back(handle);
    }
    // Sized to the full table before the search, one null per slot, so the index of a slot always
    // lies inside the vector.
    into.functions.assign(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        for (void* handle : handles) {
            // The assignment inside the condition keeps the first non-null result. A slot whose
            // symbol no handle has stays null, and the check below catches it.
            if ((into.functions[i] = ::dlsym(handle, names[i])))
                break;
        }
        if (!into.functions[i]) {
            // The message names the first file even though the symbol was sought in every file of
            // the set.
            into.problem = std::string(files.front()) + " has no " + names[i] + " (too old a version?)";
            return;
        }
    }
    // Reached only when every slot holds a pointer.
    into.ok = true;
}

// The first call from any thread does the load. Concurrent callers wait inside call_once until it
// finishes, so ok, problem and functions are complete before any caller reads them. A load that
// throws would let a later call try again.
Loaded& ensure(MediaLibrary library)
{
    Loaded& loaded = state(library);
    std::call_once(loaded.once, [&] {
        if (library == MediaLibrary::Vlc)
            load(loaded, kVlcFiles, kVlcNames, std::size(kVlcNames));
        else
            load(loaded, kGstFiles, kGstNames, std::size(kGstNames));
        // Set after the load, so mediaLibraryProblems, which reads without call_once, sees problem
        // only once it is final. The atomic store orders the earlier writes before the flag.
        loaded.tried.store(true);
    });
    return loaded;
}

// A function of a library that could not be loaded: its engine did not start, so nothing calls it.
[[noreturn]] void unreachable(const char* name, const Loaded& loaded)
{
    // Names the called function and the reason the library failed, then ends the process.
    std::fprintf(stderr, "velloro: %s called without its library: %s\n", name, loaded.problem.c_str());
    std::abort();
}

// The loaded function in the slot of the library's table.
template <typename Fn, typename Slot>
Fn libraryFunction(MediaLibrary library, Slot slot, const char* name)
{
    // Triggers the load if nothing has done so yet, so a forwarder still works when no start
    // function ran first, as long as the library loads.
    const Loaded& loaded = ensure(library);
    if (!loaded.ok)
        unreachable(name, loaded);
    // The enum position of a slot is its index in functions. The cast turns the stored pointer
    // from dlsym back into the caller's function type, which the X-macro took from the same list
    // entry.
    return reinterpret_cast<Fn>(loaded.functions[static_cast<std::size_t>(slot)]);
}

}  // namespace

// Later calls return the first answer without trying again.
bool loadMediaLibrary(MediaLibrary library)
{
    return ensure(library).ok;
}

std::string mediaLibraryProblems()
{
    std::string text;
    for (MediaLibrary library : {MediaLibrary::Vlc, MediaLibrary::Gstreamer}) {
        const Loaded& loaded = state(library);
        // Skips any library never tried, so this never loads anything. For example, a failed
        // GStreamer and an untried libVLC give GStreamer's line alone, with no leading newline.
        if (loaded.tried.load() && !loaded.ok)
            text += (text.empty() ? "" : "\n") + loaded.problem;
    }
    return text;
}

std::string mediaLibraryProblem(MediaLibrary library)
{
    // Empty after a successful load, since problem is written only on failure.
    return ensure(library).problem;
}

}  // namespace lv::player

using lv::player::GstSlot;
using lv::player::VlcSlot;

// The forwarders keep the libraries' names and are hidden in the program: the loaded libraries, their
// plug-ins and other code in the process never bind to them.
#pragma GCC visibility push(hidden)
extern "C" {

// Each forwarder has the real function's signature. Its function-local static pointer is set on
// the first call, which C++ makes thread-safe, and reused afterwards, so that first call loads the
// library or, if it cannot be loaded, aborts.
#define VELLORO_FORWARD(library, Slot, ret, name, params, args)                                               \
    ret name params                                                                                            \
    {                                                                                                          \
        using Fn = ret(*) params;                                                                              \
        static const Fn fn = lv::player::libraryFunction<Fn>(lv::player::MediaLibrary::library, Slot::name, #name); \
        return fn args;                                                                                        \
    }
// Bind the generic forwarder to one library and its slot enum, so Slot::name picks the entry with
// the same name.
#define VELLORO_VLC_FORWARD(ret, name, params, args) VELLORO_FORWARD(Vlc, VlcSlot, ret, name, params, args)
#define VELLORO_GST_FORWARD(ret, name, params, args) VELLORO_FORWARD(Gstreamer, GstSlot, ret, name, params, args)
// Each list entry expands into a complete forwarder definition.
VELLORO_VLC_FUNCTIONS(VELLORO_VLC_FORWARD)
VELLORO_GST_FUNCTIONS(VELLORO_GST_FORWARD)
#undef VELLORO_GST_FORWARD
#undef VELLORO_VLC_FORWARD
#undef VELLORO_FORWARD

// The engines' starts: without the library they fail as the library itself fails.
libvlc_instance_t* libvlc_new(int argc, const char* const* argv)
{
    // Returns null when libVLC cannot be loaded, the answer the real libvlc_new gives on failure,
    // so the engine sees an ordinary failed start.
    if (!lv::player::loadMediaLibrary(lv::player::MediaLibrary::Vlc))
        return nullptr;
    using Fn = libvlc_instance_t* (*)(int, const char* const*);
    return lv::player::libraryFunction<Fn>(lv::player::MediaLibrary::Vlc, VlcSlot::libvlc_new, "libvlc_new")(argc, argv);
}

// The same check as libvlc_new: null when libVLC cannot be loaded.
const char* libvlc_get_version(void)
{
    if (!lv::player::loadMediaLibrary(lv::player::MediaLibrary::Vlc))
        return nullptr;
    using Fn = const char* (*)(void);
    return lv::player::libraryFunction<Fn>(lv::player::MediaLibrary::Vlc, VlcSlot::libvlc_get_version, "libvlc_get_version")();
}

gboolean gst_init_check(int* argc, char** argv[], GError** error)
{
    // A load failure becomes a failed init. The GError carries the loader's reason as its message,
    // so the caller's usual error path can show why GStreamer is missing.
    if (!lv::player::loadMediaLibrary(lv::player::MediaLibrary::Gstreamer)) {
        const std::string why = lv::player::mediaLibraryProblem(lv::player::MediaLibrary::Gstreamer);
        // The error domain is a quark made from a fixed string, with code 1.
        g_set_error_literal(error, g_quark_from_static_string("velloro-media-library"), 1, why.c_str());
        return FALSE;
    }
    using Fn = gboolean (*)(int*, char**[], GError**);
    return lv::player::libraryFunction<Fn>(lv::player::MediaLibrary::Gstreamer, GstSlot::gst_init_check, "gst_init_check")(argc, argv, error);
}

void gst_version(guint* major, guint* minor, guint* micro, guint* nano)
{
    // Without the library, every part of the version is set to 0.
    if (!lv::player::loadMediaLibrary(lv::player::MediaLibrary::Gstreamer)) {
        *major = *minor = *micro = *nano = 0;
        return;
    }
    using Fn = void (*)(guint*, guint*, guint*, guint*);
    lv::player::libraryFunction<Fn>(lv::player::MediaLibrary::Gstreamer, GstSlot::gst_version, "gst_version")(major, minor, micro, nano);
}

}  // extern "C"
#pragma GCC visibility pop

/*
 * Drives one MPRIS media player through blocking libdbus calls on a private session-bus
 * connection. Helpers build each request as a method-call message. Send takes ownership of that
 * message, waits for the answer and returns the owned reply, or null. OpenVariant, ReadInteger and
 * ReadText walk the reply and turn wrong types into empty results. FindPlayer turns a program and
 * a process id into a unique bus name, the caller passes that name to Use, and every player method
 * then addresses Name_. Bus_ is opened in the constructor and closed in the destructor.
 */
#include "players/backends/mpris/MprisClient.h"

#include <dbus/dbus.h>

#include <cstring>
#include <memory>

namespace vocora {
namespace {

constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char *kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char *kProperties = "org.freedesktop.DBus.Properties";
// A player that does not answer within this is taken as gone.
constexpr int kCallTimeoutMs = 1000;

// Deleter that lets unique_ptr drop the message's reference.
struct tMessageFree {
    void operator()(DBusMessage *m) const { dbus_message_unref(m); }
};
using tMessage = std::unique_ptr<DBusMessage, tMessageFree>;

// Sends and waits for the reply; null on an error or timeout.
tMessage Send(DBusConnection *bus, DBusMessage *call)
{
    // Ownership is taken before the checks, so the call message is released on every return path,
    // including the early one.
    tMessage owned(call);
    if (!bus || !call)
        return nullptr;
    DBusError error;
    dbus_error_init(&error);
    // Blocks until a reply, an error reply or the time limit. For an error reply libdbus returns
    // null and fills `error`, whose details are dropped here, so callers only see the null.
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, &error);
    dbus_error_free(&error);
    return tMessage(reply);
}

// Steps into the variant of a Get reply.
bool OpenVariant(DBusMessage *reply, DBusMessageIter &value)
{
    DBusMessageIter args;
    // A Properties.Get reply carries one variant argument, and anything else counts as failure.
    if (!reply || !dbus_message_iter_init(reply, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
        return false;
    dbus_message_iter_recurse(&args, &value);
    return true;
}

std::optional<int64_t> ReadInteger(DBusMessageIter &it)
{
    // Signed and unsigned 64-bit and signed 32-bit values are all widened to int64_t. Any other
    // type gives nullopt.
    switch (dbus_message_iter_get_arg_type(&it)) {
    case DBUS_TYPE_INT64: {
        dbus_int64_t v;
        dbus_message_iter_get_basic(&it, &v);
        return int64_t(v);
    }
    case DBUS_TYPE_UINT64: {
        dbus_uint64_t v;
        dbus_message_iter_get_basic(&it, &v);
        return int64_t(v);
    }
    case DBUS_TYPE_INT32: {
        dbus_int32_t v;
        dbus_message_iter_get_basic(&it, &v);
        return int64_t(v);
    }
    default:
        return std::nullopt;
    }
}

std::string ReadText(DBusMessageIter &it)
{
    // Object paths are accepted as text so that mpris:trackid can be read. A value of any other
    // type reads as an empty string, which callers cannot tell apart from an empty value.
    const int type = dbus_message_iter_get_arg_type(&it);
    if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH)
        return {};
    const char *v = nullptr;
    dbus_message_iter_get_basic(&it, &v);
    return v ? v : "";
}

} // namespace

bool IsMprisNameOf(const std::string &busName, const std::string &program)
{
    // An empty program names no player.
    if (program.empty())
        return false;
    const std::string own = kMprisNamePrefix + program;
    // rfind(..., 0) == 0 is a starts-with test, so only the exact name or the name followed by a
    // dot matches. "org.mpris.MediaPlayer2.mpvx" fails for "mpv" because 'x' follows the name, not
    // '.'.
    return busName == own || busName.rfind(own + ".", 0) == 0;
}

std::string FileUri(const std::string &absolutePath)
{
    static const char *hex = "0123456789ABCDEF";
    std::string uri = "file://";
    // Bytes are taken as unsigned char, so bytes of 0x80 and above (UTF-8) shift to valid indexes
    // into `hex`.
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
            uri += char(c);
        } else {
            uri += '%';
            // High nibble, then low nibble. A space (0x20) becomes "%20" and '%' becomes "%25".
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

tMprisClient::tMprisClient()
{
    DBusError error;
    dbus_error_init(&error);
    // A connection of our own: closing it never disturbs anyone else's.
    Bus_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    // A failed connection leaves Bus_ null, which Connected reports and Send turns into failed
    // calls.
    dbus_error_free(&error);
    // Keeps the loss of the bus from ending the whole program.
    if (Bus_)
        dbus_connection_set_exit_on_disconnect(Bus_, FALSE);
}

tMprisClient::~tMprisClient()
{
    if (Bus_) {
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(Bus_);
        dbus_connection_unref(Bus_);
    }
}

// Every name currently owned on the bus, as reported by the bus daemon. Any failure gives an empty
// list.
std::vector<std::string> tMprisClient::ListNames()
{
    std::vector<std::string> names;
    tMessage reply = Send(Bus_, dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                             "org.freedesktop.DBus", "ListNames"));
    DBusMessageIter args, list;
    if (!reply || !dbus_message_iter_init(reply.get(), &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
        return names;
    dbus_message_iter_recurse(&args, &list);
    // Stops at the end of the array or at its first element that isn't a string.
    for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING; dbus_message_iter_next(&list))
        names.push_back(ReadText(list));
    return names;
}

namespace {
// A call to the bus itself with one text argument.
DBusMessage *BusCall(const char *method, const std::string &busName)
{
    DBusMessage *call =
        dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method);
    // append_args takes the address of the pointer and copies the text into the message.
    const char *name = busName.c_str();
    if (call)
        dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    return call;
}
} // namespace

int tMprisClient::OwnerPid(const std::string &busName)
{
    // A name with no owner draws an error reply, so the result is 0, as it is for a reply of the
    // wrong type.
    tMessage reply = Send(Bus_, BusCall("GetConnectionUnixProcessID", busName));
    dbus_uint32_t pid = 0;
    DBusMessageIter args;
    if (reply && dbus_message_iter_init(reply.get(), &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32)
        dbus_message_iter_get_basic(&args, &pid);
    return int(pid);
}

std::string tMprisClient::NameOwner(const std::string &busName)
{
    tMessage reply = Send(Bus_, BusCall("GetNameOwner", busName));
    DBusMessageIter args;
    // The reply's string is the owner's unique name, such as ":1.42".
    return reply && dbus_message_iter_init(reply.get(), &args) ? ReadText(args) : std::string();
}

std::string tMprisClient::FindPlayer(const std::string &program, int pid)
{
    // No real process has a pid of 0 or less, so the bus is not asked.
    if (pid <= 0)
        return {};
    // The first matching name in ListNames order wins. Each candidate costs two more blocking
    // calls.
    for (const std::string &name : ListNames()) {
        if (!IsMprisNameOf(name, program))
            continue;
        // The owner is asked by its unique name: the well-known one may
        // change hands between the two questions.
        const std::string owner = NameOwner(name);
        if (!owner.empty() && OwnerPid(owner) == pid)
            return owner;
    }
    return {};
}

bool tMprisClient::Call(const char *method)
{
    // True for any non-error reply, including an empty method return.
    return Send(Bus_, dbus_message_new_method_call(Name_.c_str(), kObjectPath, kPlayerInterface, method)) != nullptr;
}

bool tMprisClient::Quit()
{
    return Send(Bus_, dbus_message_new_method_call(Name_.c_str(), kObjectPath, kRootInterface, "Quit")) != nullptr;
}

bool tMprisClient::OpenUri(const std::string &uri)
{
    DBusMessage *call = dbus_message_new_method_call(Name_.c_str(), kObjectPath, kPlayerInterface, "OpenUri");
    const char *text = uri.c_str();
    dbus_message_append_args(call, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
    return Send(Bus_, call) != nullptr;
}

bool tMprisClient::SetPosition(const std::string &trackId, int64_t positionUs)
{
    // An empty text is not a valid object path, so the call is not sent.
    if (trackId.empty())
        return false;
    DBusMessage *call = dbus_message_new_method_call(Name_.c_str(), kObjectPath, kPlayerInterface, "SetPosition");
    const char *track = trackId.c_str();
    // The position is sent in microseconds, as int64.
    dbus_int64_t position = positionUs;
    dbus_message_append_args(call, DBUS_TYPE_OBJECT_PATH, &track, DBUS_TYPE_INT64, &position, DBUS_TYPE_INVALID);
    return Send(Bus_, call) != nullptr;
}

namespace {
// Builds Properties.Get for a property of the Player interface on `name`.
DBusMessage *GetCall(const std::string &name, const char *property)
{
    DBusMessage *call = dbus_message_new_method_call(name.c_str(), kObjectPath, kProperties, "Get");
    const char *interface = kPlayerInterface;
    dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    return call;
}
} // namespace

std::optional<int64_t> tMprisClient::Position()
{
    tMessage reply = Send(Bus_, GetCall(Name_, "Position"));
    DBusMessageIter value;
    // The position is in microseconds. Nullopt when the call fails or the value isn't an integer.
    return OpenVariant(reply.get(), value) ? ReadInteger(value) : std::nullopt;
}

std::string tMprisClient::PlaybackStatus()
{
    tMessage reply = Send(Bus_, GetCall(Name_, "PlaybackStatus"));
    DBusMessageIter value;
    return OpenVariant(reply.get(), value) ? ReadText(value) : std::string();
}

std::optional<tMprisTrack> tMprisClient::Metadata()
{
    tMessage reply = Send(Bus_, GetCall(Name_, "Metadata"));
    DBusMessageIter value, entries;
    // Metadata is a dictionary of string to variant (a{sv}).
    if (!OpenVariant(reply.get(), value) || dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY)
        return std::nullopt;
    tMprisTrack track;
    dbus_message_iter_recurse(&value, &entries);
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
        DBusMessageIter entry, field;
        dbus_message_iter_recurse(&entries, &entry);
        const std::string key = ReadText(entry);
        // An entry without a variant value is skipped.
        if (!dbus_message_iter_next(&entry) || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        dbus_message_iter_recurse(&entry, &field);
        // Other keys are ignored. Missing keys leave TrackId empty and LengthUs at 0, and a length
        // of a non-integer type also reads as 0.
        if (key == "mpris:trackid")
            track.TrackId = ReadText(field);
        else if (key == "mpris:length")
            track.LengthUs = ReadInteger(field).value_or(0);
    }
    return track;
}

bool tMprisClient::SetVolume(double volume)
{
    DBusMessage *call = dbus_message_new_method_call(Name_.c_str(), kObjectPath, kProperties, "Set");
    const char *interface = kPlayerInterface, *property = "Volume";
    DBusMessageIter args, variant;
    // Built by iterator because the value has to be wrapped in a variant with contents signature
    // "d", which append_args cannot express.
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &property);
    dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, DBUS_TYPE_DOUBLE_AS_STRING, &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_DOUBLE, &volume);
    dbus_message_iter_close_container(&args, &variant);
    return Send(Bus_, call) != nullptr;
}

} // namespace vocora

// A stand-in for the user's own media player in the tests of the Winamp back
// end: it owns an MPRIS name on the session bus, in a process of its own, and
// writes the interface and member of every call it receives to a log, one a
// line. The log is created once the name is ours.
//   FakeMprisPlayer BUSNAME LOGFILE
#include <dbus/dbus.h>

#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus)
        return 1;
    // The name is held the way mpv's MPRIS script holds it: not handed to a
    // later player, and a numbered instance of it when another has it.
    const std::string numbered = std::string(argv[1]) + ".instance" + std::to_string(getpid());
    if (dbus_bus_request_name(bus, argv[1], DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER &&
        dbus_bus_request_name(bus, numbered.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
        return 1;
    FILE *log = std::fopen(argv[2], "w");
    if (!log)
        return 1;
    while (dbus_connection_read_write(bus, -1)) {
        while (DBusMessage *message = dbus_connection_pop_message(bus)) {
            if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                const char *interface = dbus_message_get_interface(message);
                std::fprintf(log, "%s.%s\n", interface ? interface : "", dbus_message_get_member(message));
                std::fflush(log);
                DBusMessage *reply = dbus_message_new_method_return(message);
                dbus_connection_send(bus, reply, nullptr);
                dbus_message_unref(reply);
            }
            dbus_message_unref(message);
        }
    }
    return 0;
}

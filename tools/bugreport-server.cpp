// vocora-bugreport-server: the reference bug-report server on 127.0.0.1.
//   vocora-bugreport-server [--port N] [--latest NNN]
// Prints each report it accepts, one field a line, escaped.
#include "tools/BugReportServer.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>

// The port defaults to 8080. Arguments are read in name and value pairs, and any other name is
// skipped together with its value.
int main(int argc, char **argv)
{
    vocora::tReferenceBugServer::tOptions options;
    options.Port = 8080;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port"))
            options.Port = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--latest")) {
            char answer[16];
            // The answer is "OK" followed by the number modulo 1000 in three digits: 7 gives
            // "OK007", and 1234 gives "OK234".
            std::snprintf(answer, sizeof answer, "OK%03d", std::atoi(argv[i + 1]) % 1000);
            options.Answer = answer;
        }
    }
    vocora::tReferenceBugServer server(options);
    if (!server.Listen()) {
        std::cerr << "vocora-bugreport-server: can not listen on 127.0.0.1:" << options.Port << "\n";
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << server.Port() << std::endl;
    server.Start();
    size_t shown = 0;
    // The loop never returns. Every 200 ms it takes the reports gathered so far, and the numbering
    // continues across batches through shown.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (const auto &report : server.TakeReports())
            std::cout << vocora::ReportForTerminal(++shown, report);
        std::cout.flush();
    }
}

// The program as users run it, under a window manager: a private X server (Xvfb) with openbox,
// and the real program opening each window twice (tests/dialogs/zenfa_placement.cpp). A
// window manager learns a window's frame only once it has drawn it, which is where windows
// opened again used to come back shifted. Skipped where Xvfb or openbox is not installed.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(90);

bool Installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// A child process that is ended, if it still runs, when the object goes.
class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    void Start(const std::vector<std::string>& argv, const std::string& display = {},
               int keepFd = -1) {
        m_pid = ::fork();
        if (m_pid != 0) return;
        if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd) ::close(fd);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        _exit(127);
    }
    void Stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

  private:
    pid_t m_pid = -1;
};

// Starts Xvfb on a display number it picks itself and gives back ":N", empty on failure.
std::string StartServer(Child& server) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    server.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp"},
                 {}, fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, static_cast<int>(kPatience / std::chrono::milliseconds(1))) > 0 &&
           ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

struct Seen {
    int x = 0, y = 0, width = 0, height = 0;
    bool above = false, maximise = false, owner = false;
};

// "window NAME OPENING X Y W H above=A maximise=M owner=O" lines, by name and opening.
std::map<std::string, std::map<int, Seen>> ReadWindows(const std::string& report) {
    std::map<std::string, std::map<int, Seen>> seen;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, name, above, maximise, owner;
        int opening = 0;
        Seen s;
        words >> kind >> name >> opening >> s.x >> s.y >> s.width >> s.height >> above >>
            maximise >> owner;
        if (kind != "window" || !words) continue;
        s.above = above == "above=1";
        s.maximise = maximise == "maximise=1";
        s.owner = owner == "owner=1";
        seen[name][opening] = s;
    }
    return seen;
}

std::string Find(const std::string& report, const std::string& start) {
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return {};
}

std::string Last(const std::string& report, const std::string& start) {
    std::ifstream in(report);
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) last = line;
    return last;
}

// Runs xdotool on the display and waits for it; true when it did what it was asked.
bool Xdotool(const std::string& display, std::vector<std::string> args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("xdotool")};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits until the server takes a client: the window manager started before that would find
// no display to manage.
bool ServerAnswers(const std::string& display) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        if (Xdotool(display, {"getdisplaygeometry"})) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Waits until the program's last reported state holds every one of `parts`.
bool Reached(const std::string& report, const std::vector<std::string>& parts) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        const std::string state = Last(report, "state ");
        bool all = !state.empty();
        for (const std::string& part : parts) all = all && state.find(part) != std::string::npos;
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A user at the keyboard with the pointer out of the way: after a message the window below
// takes the keys again, and the control the program puts the focus on shows it.
void TypeThroughMessages(bool windowManager) {
    if (!Installed("Xvfb") || !Installed("xdotool") || (windowManager && !Installed("openbox")))
        GTEST_SKIP() << "needs Xvfb, xdotool" << (windowManager ? " and openbox" : "");
    TempFolder dir;
    dir.Write("ALIQUOTE.TXT", "20\r\n10\r\n4\r\n");
    const std::string report = dir.Path("report.txt");
    Child server, program;
    const std::string display = StartServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ASSERT_TRUE(ServerAnswers(display)) << "Xvfb on " << display << " takes no client";
    const std::string run = std::string(ZENFA_FOCUS) + " " + dir.Folder() + " " + report;
    if (windowManager)
        program.Start({"openbox", "--sm-disable", "--startup", run}, display);
    else
        program.Start({ZENFA_FOCUS, dir.Folder(), report}, display);
    Xdotool(display, {"mousemove", "0", "0"});

    const struct {
        std::vector<std::string> keys;
        std::vector<std::string> until;
    } steps[] = {
        {{}, {"modal=- active=TfrmIva"}},
        {{"keydown", "alt", "key", "a", "keyup", "alt"}, {"modal=TfrmArt active=TfrmArt"}},
        {{"type", "ABCDEFGHIJK"}, {"dialog=Stringa troppo lunga/"}},
        {{"key", "Return"}, {"modal=TfrmArt active=TfrmArt", "dialog=-"}},
        {{"keydown", "ctrl", "key", "Down", "keyup", "ctrl"}, {"rows=3 "}},
        {{"key", "Escape"}, {"modal=- active=TfrmIva"}},
        {{"keydown", "alt", "key", "r", "keyup", "alt"}, {"dialog=La fattura non \xC3\xA8"}},
        {{"keydown", "alt", "key", "s", "keyup", "alt"}, {"/Nessun cliente"}},
        {{"key", "Return"}, {"modal=- active=TfrmIva focus=edC_Nom yellow=1", "dialog=-"}},
        {{"type", "Rossi"}, {"name=Rossi "}},
    };
    for (const auto& step : steps) {
        std::string keys;
        for (const std::string& k : step.keys) keys += k + " ";
        SCOPED_TRACE(keys);
        if (!step.keys.empty()) Xdotool(display, step.keys);
        ASSERT_TRUE(Reached(report, step.until)) << Last(report, "state ");
    }
}

}  // namespace

TEST(UnderAWindowManager, WindowsOpenAtTheirPlaceEveryTimeAboveZenfaOnly) {
    if (!Installed("Xvfb") || !Installed("openbox") || !Installed("xprop") ||
        !Installed("xwininfo"))
        GTEST_SKIP() << "needs Xvfb, openbox, xprop and xwininfo";
    TempFolder dir;
    dir.Write("ALIQUOTE.TXT", "20\r\n10\r\n4\r\n");
    const std::string report = dir.Path("report.txt");

    Child server, manager;
    const std::string display = StartServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    // openbox runs the program once it manages the screen, so nothing is shown unmanaged.
    manager.Start({"openbox", "--sm-disable", "--startup",
                   std::string(ZENFA_PLACEMENT) + " " + dir.Folder() + " " + report},
                  display);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until && Find(report, "done").empty() &&
           Find(report, "failed").empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(Find(report, "failed"), "");
    ASSERT_NE(Find(report, "done"), "") << "the program did not finish in time";

    auto seen = ReadWindows(report);
    const Seen invoice = seen["invoice"][1];
    // The middle pixel of a rectangle less half the size.
    auto centredX = [](int left, int length, int size) {
        return left + (length - 1) / 2 - size / 2;
    };
    for (const char* name : {"options", "summary", "information", "exit", "message", "articles",
                             "clients", "delivery"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(seen[name].count(1) && seen[name].count(2));
        const Seen first = seen[name][1], second = seen[name][2];
        EXPECT_EQ(second.x, first.x);
        EXPECT_EQ(second.y, first.y);
        EXPECT_FALSE(first.above) << "stays above every program's windows";
        EXPECT_TRUE(first.owner) << "belongs to no window of Zenfa";
    }
    // Centred on the invoice window, or on the screen (which the invoice window is centred on
    // at start, so the options are checked against the window and the rest against the screen).
    for (const char* name : {"options", "summary", "delivery"}) {
        SCOPED_TRACE(name);
        const Seen w = seen[name][1];
        EXPECT_EQ(w.x, centredX(invoice.x, invoice.width, w.width));
        EXPECT_EQ(w.y, centredX(invoice.y, invoice.height, w.height));
    }
    for (const char* name : {"information", "message"}) {
        SCOPED_TRACE(name);
        const Seen w = seen[name][1];
        EXPECT_EQ(w.x, centredX(0, 1280, w.width));
        EXPECT_EQ(w.y, centredX(0, 1024, w.height));
    }
    for (const char* name : {"options", "information", "message", "delivery"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(seen[name][1].maximise) << "a fixed size offers maximise";
    }
    for (const char* name : {"summary", "articles", "clients"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen[name][1].maximise) << "a window that may grow offers no maximise";
    }

    const Seen exit = seen["exit"][1];
    EXPECT_EQ(Find(report, "restored"),
              "restored " + std::to_string(exit.x) + " " + std::to_string(exit.y) + " ticked=1");
}

TEST(WithoutAWindowManager, TheKeyboardComesBackAfterEveryMessage) {
    TypeThroughMessages(false);
}

TEST(UnderAWindowManager, TheKeyboardComesBackAfterEveryMessage) {
    TypeThroughMessages(true);
}

// Linked into every test executable: before main runs, HOME and the XDG
// folders point into a fresh private temporary folder, removed at exit, so a
// test (and any process it starts) never reads or writes the user's own
// settings, data or caches, nor prints on the machine's printers (a test of
// printing declared to see them, VQ410_TEST_PRINTERS=system, is the exception).
// The desktop's scaling, style and theme choices are dropped as well: the
// tests draw at the toolkit's own scale and style, and a test of another
// scale sets its own.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class IsolatedHome {
public:
    IsolatedHome() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vq410-test-home-XXXXXX";
        if (!mkdtemp(pattern.data())) fail("cannot create", pattern);
        root_ = pattern;
        point("HOME", "home");
        point("XDG_CONFIG_HOME", "config");
        point("XDG_DATA_HOME", "data");
        point("XDG_CACHE_HOME", "cache");
        point("XDG_STATE_HOME", "state");
        point("XDG_RUNTIME_DIR", "runtime");
        for (const char* variable :
             {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
              "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI",
              "QT_USE_PHYSICAL_DPI", "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME"})
            if (unsetenv(variable) != 0) fail("cannot unset", variable);
        // The machine's print queues stay out of the tests, as if none were
        // installed: the print system is asked at a socket where none listens.
        // The tests of printing itself see them, as on a desktop with printers.
        const char* printers = std::getenv("VQ410_TEST_PRINTERS");
        if (printers && std::strcmp(printers, "system") == 0) return;
        const std::string noPrintServer = root_ + "/runtime/no-print-server";
        if (setenv("CUPS_SERVER", noPrintServer.c_str(), 1) != 0) fail("cannot set", "CUPS_SERVER");
    }
    ~IsolatedHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

private:
    // Makes root/name (owner only: the runtime folder must be) and sets `variable` to it.
    void point(const char* variable, const char* name) {
        const std::string path = root_ + '/' + name;
        if (mkdir(path.c_str(), 0700) != 0 || chmod(path.c_str(), 0700) != 0) fail("cannot create", path);
        if (setenv(variable, path.c_str(), 1) != 0) fail("cannot set", variable);
    }

    // Running against the user's own folders is worse than not running at all.
    [[noreturn]] static void fail(const char* what, const std::string& name) {
        std::fprintf(stderr, "isolated home: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
        std::_Exit(EXIT_FAILURE);
    }

    std::string root_;
};

// Constructed ahead of other static objects (and so destroyed after them), in
// case one of them looks at the environment.
[[gnu::init_priority(101)]] IsolatedHome isolatedHome;

}  // namespace

// Runs a fuzz harness without libFuzzer: every file named on the command line,
// and every file under a folder named there, goes once through
// LLVMFuzzerTestOneInput, in name order. A broken invariant aborts the
// program; the input that broke it is named on the way out.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Not every harness has one.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The input being run, for the report of a crash.
const char* volatile g_input = nullptr;

void say(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Names the input, then lets the signal end the program as it would have
// (the handler was reset to the default on entry).
void onCrash(int signal) {
    if (const char* input = g_input) {
        say("replay: this input failed: ");
        say(input);
        say("\n");
    }
    std::raise(signal);
}

void installCrashReport() {
    struct sigaction action {};
    action.sa_handler = onCrash;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(signal, &action, nullptr);
}

std::vector<fs::path> inputsOf(const fs::path& path) {
    std::vector<fs::path> inputs;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    } else if (fs::is_regular_file(path)) {
        inputs.push_back(path);
    }
    return inputs;
}

// The input in a heap block of exactly its size, as libFuzzer hands it over.
void replay(const fs::path& input) {
    std::ifstream file(input, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) {
        std::fprintf(stderr, "replay: cannot read %s\n", input.c_str());
        std::exit(EXIT_FAILURE);
    }
    const auto data = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data.get());
    const std::string name = input.string();
    g_input = name.c_str();
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
    g_input = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
        return EXIT_FAILURE;
    }
    installCrashReport();
    const std::vector<std::string> paths(argv + 1, argv + argc);
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::size_t total = 0;
    for (const std::string& path : paths) {
        const std::vector<fs::path> inputs = inputsOf(path);
        for (const fs::path& input : inputs) replay(input);
        std::printf("%zu inputs from %s\n", inputs.size(), path.c_str());
        total += inputs.size();
    }
    // Replaying nothing would pass whatever the harness does.
    if (total == 0) {
        std::fprintf(stderr, "replay: no inputs found\n");
        return EXIT_FAILURE;
    }
    std::printf("%zu inputs replayed, every invariant held\n", total);
    return EXIT_SUCCESS;
}

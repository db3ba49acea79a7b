#include "audio/FftWisdom.h"

#include "audio/FftBlock.h"

#include "appkit/RegularFileRead.h"

#include <fftw3.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace vantor::app
{
namespace
{
// The file's text, or nothing for a missing file, a link, anything but a regular
// file, or one too large to be wisdom.
std::optional<std::string> readWisdomFile (const std::filesystem::path& file)
{
    auto read = quorvane::appkit::readRegularFile (AT_FDCWD, file.c_str(), std::size_t (FftWisdom::maxFileBytes),
                                                   quorvane::appkit::Links::refuse);
    if (read.outcome != quorvane::appkit::FileBytes::Outcome::ok)
        return std::nullopt;
    return std::move (read.bytes);
}

// Writes the text to a temporary file beside `file` and renames it into place, so
// that a reader never sees half a file.
bool writeWisdomFile (const std::filesystem::path& file, const std::string& text)
{
    if (file.filename().empty())
        return false;
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path (".");
    std::error_code ec;
    std::filesystem::create_directories (folder, ec);
    std::string temporary = (folder / (file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp (temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t put = 0;
    while (put < text.size())
    {
        const auto n = ::write (fd, text.data() + put, text.size() - put);
        if (n <= 0)
            break;
        put += (std::size_t) n;
    }
    const bool written = ::close (fd) == 0 && put == text.size();
    if (written && ::rename (temporary.c_str(), file.c_str()) == 0)
        return true;
    ::unlink (temporary.c_str());
    return false;
}

bool importWisdom (const std::string& text)
{
    // A file that does not parse is refused whole: FFTW keeps the wisdom it had.
    const std::lock_guard<std::mutex> lock (FftBlock::plannerMutex());
    return fftwf_import_wisdom_from_string (text.c_str()) != 0;
}

std::string exportWisdom()
{
    char* exported = nullptr;
    {
        const std::lock_guard<std::mutex> lock (FftBlock::plannerMutex());
        exported = fftwf_export_wisdom_to_string();
    }
    std::string text = exported != nullptr ? exported : "";
    std::free (exported);
    return text;
}
}

FftWisdom::FftWisdom (std::filesystem::path wisdomFile, std::vector<int> transformSizes)
    : file (std::move (wisdomFile)), sizes (std::move (transformSizes))
{
    try
    {
        worker = std::thread ([this] { run(); });
    }
    catch (const std::system_error&)
    {
        state.store (Outcome::stopped, std::memory_order_release);
    }
}

FftWisdom::~FftWisdom()
{
    stopRequested.store (true, std::memory_order_relaxed);
    waitUntilDone();
}

void FftWisdom::waitUntilDone()
{
    if (worker.joinable())
        worker.join();
}

bool FftWisdom::covers (int n)
{
    FftBlock probe;
    return probe.setup (n, FftBlock::Planning::wisdomOnly);
}

void FftWisdom::run()
{
    Outcome result = Outcome::stopped;
    try
    {
        const auto text = readWisdomFile (file);
        const bool loaded = text.has_value() && importWisdom (*text);

        auto wanted = sizes;
        std::sort (wanted.begin(), wanted.end());
        wanted.erase (std::unique (wanted.begin(), wanted.end()), wanted.end());
        bool measuredAny = false;
        bool stopped = false;
        // Smallest first: the larger transforms' measuring reuses the smaller ones'.
        for (const int n : wanted)
        {
            if (stopRequested.load (std::memory_order_relaxed))
            {
                stopped = true;
                break;
            }
            if (covers (n))
                continue;
            FftBlock probe;
            measuredAny = probe.setup (n, FftBlock::Planning::measure) || measuredAny;
        }

        if (! stopped)
        {
            if (loaded && ! measuredAny)
                result = Outcome::loaded;
            else
                result = writeWisdomFile (file, exportWisdom()) ? Outcome::saved : Outcome::notSaved;
        }
    }
    catch (const std::bad_alloc&)
    {
        result = Outcome::notSaved;
    }
    state.store (result, std::memory_order_release);
}
}

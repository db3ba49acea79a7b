#include "app/IrDownload.h"

#include "appkit/UserFolders.h"
#include "synth/CabinetDefinitions.h"
#include "synth/PairRenderer.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include <fcntl.h>
#include <unistd.h>

namespace vantor::app
{
juce::String downloadFileName (const std::string& description, const DownloadFormat& format)
{
    std::string name = description;
    const std::string separator = " \xC2\xB7 "; // blank, middle dot, blank
    for (auto at = name.find (separator); at != std::string::npos; at = name.find (separator))
        name.replace (at, separator.size(), " ");

    if (! (format == DownloadFormat {}))
    {
        name += format.rate == 44100 ? " 44k" : format.rate == 96000 ? " 96k" : " 48k";
        name += " " + std::to_string (format.bits) + "bit";
        if (format.length > 0)
            name += " " + std::to_string (format.length);
    }
    return juce::File::createLegalFileName (juce::String::fromUTF8 (name.data(), (int) name.size()));
}

juce::String downloadFormatText (const DownloadFormat& format)
{
    return juce::String (format.rate) + " " + juce::String (format.bits) + " " + juce::String (format.length);
}

juce::File downloadFolder()
{
    // A dialog started in a folder that does not exist shows nothing and cannot save
    // there; the home folder always exists.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    for (const auto& folder : { home.getChildFile ("Downloads"), quorvane::appkit::userFolder (juce::File::userDocumentsDirectory) })
        if (folder.isDirectory())
            return folder;
    return home;
}

juce::PopupMenu formatMenu (const DownloadFormat& current, double fullMs,
                            const std::function<void (const DownloadFormat&)>& choose)
{
    juce::PopupMenu menu;
    const auto item = [&menu, &choose] (const juce::String& text, bool ticked, const DownloadFormat& chosen) {
        menu.addItem (text, true, ticked, [choose, chosen] { choose (chosen); });
    };

    menu.addSectionHeader ("RATE");
    for (const auto& [rate, text] : { std::pair { 44100, "44.1 kHz" }, std::pair { 48000, "48 kHz" }, std::pair { 96000, "96 kHz" } })
        item (text, current.rate == rate, { rate, current.bits, current.length });

    menu.addSectionHeader ("BITS");
    for (const int bits : { 24, 16 })
        item (juce::String (bits) + " bit", current.bits == bits, { current.rate, bits, current.length });

    menu.addSectionHeader ("LENGTH");
    item ("FULL (" + juce::String (std::lround (fullMs)) + " ms)", current.length == 0, { current.rate, current.bits, 0 });
    for (const int length : { 2048, 1024, 512 })
    {
        const auto ms = std::lround (length * 1000.0 / current.rate);
        item (juce::String (length) + " samples (" + juce::String (ms) + " ms)", current.length == length,
              { current.rate, current.bits, length });
    }
    return menu;
}

void cutAndFade (std::vector<float>& samples, int length)
{
    if (length <= 0 || std::size_t (length) >= samples.size())
        return;
    const int n = std::max (1, length / 4);
    for (int k = 1; k <= n; ++k)
        samples[std::size_t (length - n + k - 1)] *= float (0.5 + 0.5 * std::cos (k * std::numbers::pi / n));
    samples.resize (std::size_t (length));
}

std::variant<std::vector<std::uint8_t>, juce::String> downloadBytes (const DownloadRequest& request)
{
    const juce::String notRendered = "The IR could not be rendered";
    try
    {
        const auto& format = request.format;
        synth::PairRenderer renderer;
        const unsigned long points = format.rate <= 48000 ? 16384 : 32768;
        auto outcome = synth::mixedOrError (renderer, synth::loadDefinitions(), request.state.box,
                                            synth::pairFromState (request.state), points, double (format.rate));
        if (! outcome.irs || outcome.irs->mix.empty())
            return notRendered + (outcome.error.empty() ? juce::String (".") : ": " + juce::String (outcome.error));

        auto samples = std::move (outcome.irs->mix);
        cutAndFade (samples, format.length);
        auto bytes = writeWav (samples.data(), samples.data() + samples.size(), format.rate, format.bits, &request.metadata);
        if (bytes.empty())
            return juce::String ("The IR does not fit in a WAV file.");
        return bytes;
    }
    catch (...)
    {
        return notRendered + ".";
    }
}

juce::String replaceFileWith (const juce::File& target, const std::vector<std::uint8_t>& bytes)
{
    const auto reason = [&target] (int error) {
        return "Could not write " + target.getFullPathName() + ": " + juce::String (std::strerror (error));
    };

    // A new name beside the target, made exclusively so nothing else is overwritten,
    // and short, so it fits wherever the target's name does.
    const auto folder = target.getParentDirectory();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 64; ++attempt)
    {
        const auto name = ".loftwright-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".part";
        temporary = folder.getChildFile (name).getFullPathName().toStdString();
        fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return reason (errno);
    }
    if (fd < 0)
        return reason (EEXIST);

    int error = 0;
    for (std::size_t written = 0; error == 0 && written < bytes.size();)
    {
        const auto n = ::write (fd, bytes.data() + written, bytes.size() - written);
        if (n > 0)
            written += std::size_t (n);
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync (fd) != 0)
        error = errno;
    if (::close (fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename (temporary.c_str(), target.getFullPathName().toRawUTF8()) != 0)
        error = errno;
    if (error != 0)
    {
        ::unlink (temporary.c_str());
        return reason (error);
    }
    return {};
}

namespace
{
bool existsAt (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::exists (std::filesystem::symlink_status (file.getFullPathName().toStdString(), error));
}
}

void runDownload (const std::shared_ptr<DownloadDialogs>& dialogs, const juce::File& initial, DownloadRequest request)
{
    std::weak_ptr<DownloadDialogs> weak = dialogs;
    dialogs->chooseTarget (initial, [weak, request = std::move (request)] (const juce::File& chosen) {
        if (chosen == juce::File())
            return;
        const auto target = chosen.withFileExtension ("wav");
        const auto save = [weak, request, target] {
            const auto bytes = downloadBytes (request);
            const auto failure = std::holds_alternative<juce::String> (bytes)
                                     ? std::get<juce::String> (bytes)
                                     : replaceFileWith (target, std::get<std::vector<std::uint8_t>> (bytes));
            if (failure.isNotEmpty())
                if (const auto shown = weak.lock())
                    shown->showNotSaved (failure);
        };
        if (! existsAt (target))
            save();
        else if (const auto asking = weak.lock())
            asking->confirmReplace (target, [save] (bool replace) {
                if (replace)
                    save();
            });
    });
}
}

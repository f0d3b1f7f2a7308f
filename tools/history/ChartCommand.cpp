/*
 * Draws one frame of the night graph for a folder and saves it as a PNG. The arguments are parsed
 * strictly before anything is touched; then the settings delegate and the screen scale are put in
 * place, the view is made and given its folder, mode and window, and one frame is drawn and read
 * back as an image. Complaints go to err, so out carries just the path of the written file.
 */
#include "tools/history/ChartCommand.h"

#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "history/graph/GLGraphView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace orvelle {

namespace {

// An empty folder or out never leaves parse(). An unset zoom or position means that the view's own
// value is kept.
struct ChartOptions {
    std::filesystem::path folder;
    std::filesystem::path out;
    int mode = 0;
    double scale = 1;
    std::optional<double> zoom;
    std::optional<double> position;
};

// Accepts the text only as a whole: from_chars has to stop at its very end, so "1.5x", " 2" and an
// empty text are refused. The isfinite test is needed because from_chars also reads "inf" and
// "nan".
std::optional<double> number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The options, or nullopt with the reason in err.
std::optional<ChartOptions> parse(std::span<const std::string> arguments, std::ostream& err) {
    ChartOptions options;
    bool haveFolder = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word.rfind("--", 0) != 0) {
            if (haveFolder || word.empty()) {
                err << "orvelle-history chart: unexpected \"" << word << "\"\n";
                return std::nullopt;
            }
            options.folder = word;
            haveFolder = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            err << "orvelle-history chart: " << word << " needs a value\n";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        // Parsed for every option, though --out ignores the result; the numeric branches test it
        // before they dereference it.
        const std::optional<double> parsed = number(value);
        if (word == "--out" && !value.empty()) {
            options.out = value;
        } else if (word == "--mode" && parsed && *parsed >= 0 && *parsed <= 3 &&
                   *parsed == std::floor(*parsed)) {
            // The floor test lets only whole numbers through, so the cast loses nothing: "2" and
            // "2.0" both give mode 2, while "2.5" is a bad option.
            options.mode = int(*parsed);
        } else if (word == "--scale" && parsed && (*parsed == 1 || *parsed == 2)) {
            options.scale = *parsed;
        } else if (word == "--zoom" && parsed && *parsed > 0) {
            options.zoom = parsed;
        } else if (word == "--position" && parsed && *parsed >= 0) {
            options.position = parsed;
        } else {
            err << "orvelle-history chart: bad option " << word << " \"" << value << "\"\n";
            return std::nullopt;
        }
    }
    if (!haveFolder || options.out.empty()) {
        err << "orvelle-history chart: a night folder and --out are needed\n";
        return std::nullopt;
    }
    return options;
}

} // namespace

int runChartCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    const std::optional<ChartOptions> options = parse(arguments, err);
    if (!options) {
        err << "usage: orvelle-history " << chartUsage << "\n";
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(options->folder, error)) {
        err << "orvelle-history chart: " << options->folder.string() << " is not a folder\n";
        return 1;
    }
    // The labels' 12- or 24-hour clock comes from the user's settings, with the defaults for
    // what they lack; nothing is written back.
    static DefaultSettings defaults;
    // The delegate is set by address, so defaults is static to outlive this call. A delegate that
    // is already there is kept.
    if (!DataSource::applicationDelegate())
        DataSource::setApplicationDelegate(&defaults);
    ui::Screen::main().setScale(options->scale);

    std::shared_ptr<GLGraphView> view = GLGraphView::make({0, 0, 748, 383});
    if (!view) {
        err << "orvelle-history chart: GL gives no surface to draw on\n";
        return 1;
    }
    view->setWorkDir(options->folder);
    view->setActiveMode(options->mode);
    // setWindow takes both values, so the one not given is filled from the current viewport: with
    // --zoom 30 alone, the position stays where the view had put it.
    if (options->zoom || options->position) {
        double zoom = 0, position = 0;
        {
            // The render lock covers just the two reads and is released at the end of the block,
            // before setWindow is called.
            std::lock_guard lock(view->renderLock());
            zoom = view->state().viewport.zoom;
            position = view->state().viewport.position;
        }
        view->setWindow(options->zoom.value_or(zoom), options->position.value_or(position));
    }
    view->drawFrame(0);
    std::shared_ptr<ui::Image> image = view->glToUIImage();
    if (auto written = image->writePng(options->out); !written) {
        err << "orvelle-history chart: " << written.error().message() << "\n";
        return 1;
    }
    out << options->out.string() << "\n";
    return 0;
}

} // namespace orvelle

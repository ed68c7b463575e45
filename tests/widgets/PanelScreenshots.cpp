// Renders every alert style, every progress style and both toasts over a sample
// screen into PNG files, so that a person can look at the panels:
//   morvik_panel_screenshots [folder]   (default: ./panel-screenshots)
// Runs on the offscreen platform; time is moved by hand, so a picture can also catch
// a panel in the middle of its pop-in or pop-out.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/core/Localize.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/UiLoader.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

// Turns a table of panel states into PNG files. For each row main() makes a new clock and screen,
// builds the panel through the row's function, adds it to the screen, moves the clock to the
// wanted moment and saves what the screen shows. A row whose panel or file cannot be made is
// reported and skipped, the remaining rows still run, and the program then returns 1.
constexpr QSize portrait{360, 640};
constexpr QSize landscape{640, 360};

// The panel is held as a function because the table is filled before main() has created the
// QApplication that widgets need. Both times count from the moment the panel is added, so at must
// not be earlier than closeAt.
struct Shot {
    const char* file;
    QSize screen;
    std::function<QWidget*()> panel;
    double at;                    // seconds after the panel was added
    double closeAt = -1.0;        // when it starts to pop out; negative: never
};

// A null title or message leaves the text that the interface file brings, as the style 4 picture
// does. Gives null when the style cannot be loaded.
MorvikWidgetAlert* alert(int style, const char* title, const char* message)
{
    MorvikWidgetAlert* panel = MorvikWidgetAlert::initWithStyle(style);
    if (!panel)
        return nullptr;
    if (title)
        panel->titleLabel()->setText(platform::localized(title));
    if (message)
        panel->messageLabel()->setText(platform::localized(message));
    return panel;
}

MorvikWidgetAlert* renderCompleted()
{
    // Style 2 is the alert with a thirdButton, which is needed for the three texts set below.
    MorvikWidgetAlert* panel = alert(2, "Render Completed",
                                     "Your movie is ready. Watch it now, publish it, or find it later in the gallery.");
    if (panel) {
        panel->firstButton()->setText(platform::localized("Watch"));
        panel->secondButton()->setText(platform::localized("Publish"));
        panel->thirdButton()->setText(platform::localized("Cancel"));
    }
    return panel;
}

// The title goes through localized(), the message is shown exactly as given. Bar and message are
// set separately and have to be kept in step by the caller: "frame 120 of 300" goes with 120 / 300
// = 0.4.
MorvikWidgetProgress* progress(int style, const char* title, const char* message, double fraction)
{
    MorvikWidgetProgress* panel = MorvikWidgetProgress::initWithStyle(style);
    if (!panel)
        return nullptr;
    panel->titleLabel()->setText(platform::localized(title));
    panel->messageLabel()->setText(message);
    panel->setProgress(fraction);
    return panel;
}

// Pass a second text for style 0 only, since style 1 has no subMessageLabel.
MorvikWidgetToast* toast(int style, const char* message, const char* second)
{
    MorvikWidgetToast* panel = style == 0 ? MorvikWidgetToast::init() : MorvikWidgetToast::initWithStyle(style);
    if (!panel)
        return nullptr;
    // The toasts are pictured at 1.0 s, so keep the interval no shorter than the row's time, or
    // the toast may already be leaving.
    panel->setShowInterval(style == 0 ? 4.0 : 1.0);
    panel->messageLabel()->setText(platform::localized(message));
    if (second)
        panel->subMessageLabel()->setText(platform::localized(second));
    return panel;
}

const char* const errorMessage =
    "The camera could not be opened. Check that no other program uses it, then try again.";
const char* const confirmMessage = "Do you really want to delete this project and all of its frames?";
const char* const permissionMessage =
    "Morvik can copy every movie it renders into your Videos folder, so that other programs find it too. "
    "You can change this at any time in the settings, under Render. Morvik never deletes anything there.";

// At 0.4 s the pop-in is over and the panel rests; 0.15 s catches it at its largest. The landscape
// rows repeat a style on the low screen, where height is scarce.
const Shot shots[] = {
    {"alert-style0.png", portrait, [] { return alert(0, "Error on content", errorMessage); }, 0.4},
    {"alert-style1.png", portrait, [] { return alert(1, "Confirm exclusion", confirmMessage); }, 0.4},
    {"alert-style1-landscape.png", landscape, [] { return alert(1, "Confirm exclusion", confirmMessage); }, 0.4},
    {"alert-style2.png", portrait, renderCompleted, 0.4},
    {"alert-style4.png", portrait, [] { return alert(4, nullptr, nullptr); }, 0.4},
    {"alert-style6.png", portrait, [] { return alert(6, "Permission Request", permissionMessage); }, 0.4},
    {"alert-pop-in-peak.png", portrait, [] { return alert(0, "Error on content", errorMessage); }, 0.15},
    {"alert-pop-out.png", portrait, [] { return alert(1, "Confirm exclusion", confirmMessage); }, 0.62, 0.4},
    {"progress-style0.png", portrait, [] { return progress(0, "Fetching Gallery", "Please wait", 0.0); }, 0.4},
    {"progress-style1.png", portrait,
     [] { return progress(1, "Upload in Progress", "Uploading Progress 40%", 0.4); }, 0.4},
    {"progress-style2.png", portrait,
     [] { return progress(2, "Rendering Project", "Processing frame 120 of 300", 0.4); }, 0.4},
    {"progress-style2-landscape.png", landscape,
     [] { return progress(2, "Rendering Project", "Processing frame 120 of 300", 0.4); }, 0.4},
    {"toast-style0.png", portrait,
     [] { return toast(0, "Touch to set the Focus and Exposure", "You can also do that by long pressing on the screen"); },
     1.0},
    {"toast-style1.png", portrait, [] { return toast(1, "Clap Detected !", nullptr); }, 1.0},
};

// The main menu's interface file stands for the screen a panel covers.
QWidget* sampleScreen(QSize size)
{
    auto* screen = new QWidget();
    screen->resize(size);
    // If the menu does not load, the screen stays bare and the pictures are still taken.
    if (QWidget* menu = platform::UiLoader::load(QStringLiteral("ViewHome"), screen))
        menu->setGeometry(QRect(QPoint(), size));
    screen->show();
    return screen;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. A value already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("panel-screenshots"));
    // Creates missing parent folders too, and succeeds when the folder is already there, so the
    // tool can be run again into the same place.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "Cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }

    int written = 0;
    for (const Shot& shot : shots) {
        // Declared before the screen and so destroyed after it: the panel's timers must be gone
        // before their clock is. A clock for each row also keeps one picture's time out of the
        // next.
        platform::ManualClock clock;
        std::unique_ptr<QWidget> screen(sampleScreen(shot.screen));
        QWidget* panel = shot.panel();
        if (!panel) {
            std::fprintf(stderr, "No panel for %s\n", shot.file);
            // The row is not added to written, so the final comparison fails and the exit code
            // reports it.
            continue;
        }
        auto* modal = qobject_cast<MorvikModalPanel*>(panel);
        if (modal)
            modal->setGeometry(screen->rect());  // a toast keeps its own size
        platform::addSubview(screen.get(), panel);
        if (shot.closeAt >= 0.0 && modal) {
            // The clock has to reach the closing time first, because the pop-out starts from the
            // time at which it is called.
            clock.advance(shot.closeAt);
            modal->animateOutAndRemove();
        }
        // Moves on by what is left. For alert-pop-out.png that is 0.62 - 0.4 = 0.22 s into the
        // pop-out; with closeAt at -1 the max() gives 0 and the full time passes here.
        clock.advance(shot.at - std::max(0.0, shot.closeAt));
        const QString path = folder.filePath(QString::fromLatin1(shot.file));
        if (screen->grab().save(path))
            ++written;
        else
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
    }
    std::printf("%d of %zu screenshots written to %s\n", written, std::size(shots), qPrintable(folder.path()));
    return written == int(std::size(shots)) ? 0 : 1;
}

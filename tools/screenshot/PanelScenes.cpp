/*
 * Lays one shared panel over a freshly pushed main menu, picked by the part of the scene name
 * after the slash. A static table maps each short name to a function that builds the panel, and
 * both the list of examples and the opening of a scene read that table, so a new entry is listed
 * and can be opened at once. The three builders create a panel by style number, fill in its texts
 * and hand it back without a parent; opening the scene then puts it into the menu's view.
 */
#include "PanelScenes.h"

#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <functional>
#include <map>

#include "app/MorvikMainViewController.h"
#include "platform/core/Localize.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"
#include "widgets/MorvikWidgetToast.h"

namespace PanelScenes {
namespace {

// Long enough for any picture to catch a toast shown.
constexpr double toastInterval = 60.0;

// Texts go through platform::localized when the panel is built, not here. The pointers are not
// copied, so they must outlive the struct; string literals do.
struct Texts {
    const char* title;
    const char* message;
    QList<const char*> buttons;
};

// Returns null when no panel is made for the style, which the caller has to check.
QWidget* alert(int style, const Texts& texts)
{
    MorvikWidgetAlert* panel = MorvikWidgetAlert::initWithStyle(style);
    if (!panel)
        return nullptr;
    panel->titleLabel()->setText(platform::localized(texts.title));
    panel->messageLabel()->setText(platform::localized(texts.message));
    QPushButton* buttons[] = {panel->firstButton(), panel->secondButton(), panel->thirdButton()};
    // Stops at the shorter of the list and the three buttons. "confirm" passes an empty list, so
    // its buttons keep the texts they were made with; "rendered" sets all three, and a fourth text
    // would be ignored.
    for (qsizetype i = 0; i < texts.buttons.size() && i < 3; ++i)
        buttons[i]->setText(MorvikWidgetAlert::buttonTitle(platform::localized(texts.buttons.at(i))));
    return panel;
}

QWidget* progress(int style, const char* title, const char* message, const char* sub = nullptr)
{
    MorvikWidgetProgress* panel = MorvikWidgetProgress::initWithStyle(style);
    if (!panel)
        return nullptr;
    panel->titleLabel()->setText(platform::localized(title));
    panel->messageLabel()->setText(platform::localized(message));
    // The sub label is touched only when a text is given; of the three styles used here only
    // "render" gives one.
    if (sub)
        panel->subLabel()->setText(platform::localized(sub));
    panel->firstButton()->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Cancel")));
    // Agrees with the texts in the table: "40%" for the upload and frame 120 of 300 for the
    // render, 120 / 300 = 0.4.
    panel->setProgress(0.4);
    return panel;
}

// The message arrives already localized, because "notavailable" must put a name into it after the
// lookup; the second text is still a key and is localized here.
QWidget* toast(int style, const QString& message, const char* second = nullptr)
{
    MorvikWidgetToast* panel = MorvikWidgetToast::initWithStyle(style);
    if (!panel)
        return nullptr;
    panel->setShowInterval(toastInterval);
    panel->messageLabel()->setText(message);
    if (second)
        panel->subMessageLabel()->setText(platform::localized(second));
    return panel;
}

// Built on the first call and kept. The functions run only when a scene is opened, so each opening
// gets a new widget. The map sorts by key, so the examples run from "panel/confirm" to
// "panel/welcome" whatever the order below.
const std::map<QString, std::function<QWidget*()>>& panels()
{
    static const std::map<QString, std::function<QWidget*()>> made{
        {QStringLiteral("welcome"),
         [] {
             return alert(0, {"Welcome to Morvik Gallery",
                              "You are now member of Morvik Gallery and when you are allowed to upload videos to the "
                              "gallery's website at www.morvik.com !",
                              {"Ok"}});
         }},
        {QStringLiteral("confirm"),
         [] {
             return alert(1, {"Confirm exclusion",
                              "Do you really want to delete this project? All its frames and clips will be lost.",
                              {}});
         }},
        {QStringLiteral("rendered"),
         [] {
             return alert(2, {"Render Completed",
                              "Your clip was rendered sucessfully, now you can watch and publish your clip online.",
                              {"Watch", "Publish", "Cancel"}});
         }},
        {QStringLiteral("permission"),
         [] {
             return alert(6, {"Permission Request",
                              "Hello, to use the camera roll Morvik needs a permission, iOS will request it as soon the "
                              "render finishes.\n\nIf you deny it, later on you can go to the iOS "
                              "Settings/Privacy/Photos and enabled Morvik there.",
                              {"Alright !"}});
         }},
        {QStringLiteral("spectrum"),
         [] { return progress(0, "Reading Audio Spectrum", "Extracting audio information ..."); }},
        {QStringLiteral("upload"), [] { return progress(1, "Upload in Progress", "Uploading Progress 40%"); }},
        {QStringLiteral("render"),
         [] {
             return progress(2, "Rendering Project", "Processing frame 120 of 300",
                             "The app must remain in foreground until the render finishes");
         }},
        {QStringLiteral("touch"),
         [] {
             return toast(0, platform::localized("Touch to set the Focus and Exposure"),
                          "You can also do that by long pressing on the screen");
         }},
        {QStringLiteral("notavailable"),
         [] {
             // The placeholder is replaced after localizing, so the key stays the same for any
             // name and a translation may put %1 where it likes.
             return toast(1, platform::localized("%1 is not available yet.")
                                 .replace(QLatin1String("%1"), QLatin1String("Facebook")));
         }},
    };
    return made;
}

}  // namespace

QStringList examples()
{
    QStringList names;
    for (const auto& entry : panels())
        names.append(QStringLiteral("panel/") + entry.first);
    return names;
}

// Looks at the first step only, so "panel/nothing" is accepted here and refused with a message
// when it is opened.
bool handles(const QString& scene)
{
    return scene.section(QLatin1Char('/'), 0, 0) == QLatin1String("panel");
}

bool open(const QString& scene, platform::NavigationController& navigation)
{
    // Takes everything after the first slash: "panel/render" looks up "render", while
    // "panel/render/x" looks up "render/x" and finds nothing.
    const auto found = panels().find(scene.section(QLatin1Char('/'), 1));
    if (found == panels().end() || scene.count(QLatin1Char('/')) != 1) {
        QTextStream(stderr) << "No such panel: " << scene << '\n';
        return false;
    }
    auto* menu = new MorvikMainViewController();
    menu->setJustEntered(true);  // no rating prompt over the panel
    navigation.pushViewController(menu, false);
    QWidget* panel = found->second();
    if (!panel)
        return false;
    QWidget* host = menu->view();
    // A modal panel is stretched over the whole menu view; any other panel is given no geometry
    // here.
    if (qobject_cast<MorvikModalPanel*>(panel))
        panel->setGeometry(host->rect());
    platform::addSubview(host, panel);
    return true;
}

}  // namespace PanelScenes

#pragma once

#include <cstdint>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <utility>

#include "platform/ui/FixedComposition.h"
#include "platform/ui/ViewController.h"

class MorvikAppDelegate;
class QAbstractButton;

// The app's first screen, root of the navigation controller: a new capture, the
// gallery, the settings and the tutorial movie, the version, and now and then, on a
// return to it (never at launch, never once the user chose to rate), the rating prompt.
// Main thread.
class MorvikMainViewController : public platform::ViewController {
    Q_OBJECT
public:
    // Button codes ("tag" in "ViewHome").
    enum Item { Capture = 0, Gallery = 1, Settings = 2, Tutorial = 4 };
    static constexpr double rateAlertDelay = 0.5;
    static constexpr int rateOdds = 15;     // one return in rateOdds
    static constexpr int rateWinner = 5;    // the draw that shows the prompt
    static constexpr int tallScreenHeight = 568;
    // In landscape the left column stands this much higher than drawn, so that the
    // menu fits a window 320 high.
    static constexpr int landscapeColumnLift = 60;

    using RandomSource = std::function<std::uint32_t()>;

    // Loads "ViewHome".
    explicit MorvikMainViewController(QObject* parent = nullptr);

    MorvikAppDelegate* app() const { return m_app; }
    void setApp(MorvikAppDelegate* app) { m_app = app; }
    // True until the end of the first appearance, which is the app's start.
    bool justEntered() const { return m_justEntered; }
    void setJustEntered(bool justEntered) { m_justEntered = justEntered; }
    // Where the rating lottery draws its numbers (the system's generator by default).
    void setRandomSource(RandomSource source);

    // The buttons' action, by their code; an unknown code does nothing.
    void menuItemPressed(int tag);
    void showRateAlert();
    void showTutorialMovie();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void willRotateToInterfaceOrientation(platform::InterfaceOrientation orientation, double duration) override;
    // The menu is drawn for a phone screen; it stays one block centred in the window.
    void viewWillLayoutSubviews() override;

private:
    void drawRatingLottery();
    void layoutForOrientation(platform::InterfaceOrientation orientation);

    MorvikAppDelegate* m_app = nullptr;
    bool m_justEntered = false;
    RandomSource m_random;
    platform::FixedComposition m_composition;
    QList<std::pair<QPointer<QWidget>, QPoint>> m_columnDrawnAt;  // the left column, as drawn
};

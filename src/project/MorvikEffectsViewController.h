#pragma once

#include <QImage>
#include <QList>
#include <QPointer>

#include "platform/ui/ViewController.h"

class MorvikEffectView;
class MorvikProjectViewController;

// The effects tab of the project screen: six buttons, each with an effect's name and a
// small picture of the project filtered by it, and the mark of the effect in force.
// The chosen effect (`MorvikRenderEffect`) is one number of the class for the whole
// run, never stored: the preview and the render read it for every frame.
class MorvikEffectsViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int effectCount = 6;
    static constexpr float thumbPixels = 150.0f;

    // Loads "ViewProjectEffects".
    explicit MorvikEffectsViewController(QObject* parent = nullptr);

    // 1 "No effect" to 6; 1 at launch. Any thread.
    static int getRenderEffect();
    static void setRenderEffect(int effect);
    // The English name of an effect number ("No effect" for any other number).
    static const char* effectName(int effect);

    MorvikProjectViewController* projectController() const;
    void setProjectController(MorvikProjectViewController* controller);

    // The six buttons, in the order of their tags 1 to 6.
    QList<MorvikEffectView*> effectViews() const;
    static MorvikEffectView* selectedEffectView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    // Fills the tab's buttons from the picture at `source` (read on the calling thread,
    // a detached one); the names and filters go to the main thread, one button at a
    // time, and stop once the tab has gone.
    static void populateThumbs(QPointer<MorvikEffectsViewController> tab, const QString& source);
    // A press on a button: it becomes the effect in force.
    void touchesBegan(QWidget* touched);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString pictureSource() const;
    void fillButton(MorvikEffectView* button, QImage& picture);
    void layoutButtons();

    QPointer<MorvikProjectViewController> m_projectController;
    QWidget* m_filteredView = nullptr;  // compared only: events may come while it is torn down
};

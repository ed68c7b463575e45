#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/ViewController.h"

class MorvikLayerView;
class MorvikProjectViewController;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// The project screen's second tab: limits the frames that are played and rendered to
// a range. A switch turns the range on or off, two handles on one track pick its first
// and last frame, two fields show and take the same frames counted from 1, and a strip
// of thumbnails along the track shows the sequence. The range lives in the project
// screen; the tab rebuilds itself from it on every appearance.
class MorvikTrimViewController : public platform::ViewController {
    Q_OBJECT
public:
    enum class Handle { None, Start, End };
    static constexpr float thumbPixels = 150.0f;
    static constexpr int fieldLimit = 8;  // a field's text stays below this many characters

    // Loads "ViewProjectTrim".
    explicit MorvikTrimViewController(QObject* parent = nullptr);
    ~MorvikTrimViewController() override;
    // A new tab for the project screen, its projectController set.
    static MorvikTrimViewController* makeTab(MorvikProjectViewController* screen);

    MorvikProjectViewController* projectController() const;
    void setProjectController(MorvikProjectViewController* controller);

    QAbstractButton* trimSwitch() const;
    QLineEdit* startFrame() const;
    QLineEdit* endFrame() const;
    QLabel* startTrim() const;
    QLabel* endTrim() const;
    QWidget* trackView() const;
    QWidget* thumbsContainer() const;
    QLabel* startFrameLabel() const;
    QLabel* endFrameLabel() const;
    QLabel* trimLabel() const;
    // The Done bar shown while a field is edited.
    QWidget* numberPadBar() const;
    QAbstractButton* doneButton() const;
    // The image views of the strip, in subview order.
    QList<MorvikLayerView*> thumbViews() const;
    Handle draggedHandle() const { return m_dragged; }

    void trimSwitchChanged();
    void setupNumberPadBar();
    void textFieldDidBeginEditing(QLineEdit* field);
    // Whether a change leaves the text short enough.
    static bool textFieldShouldChangeCharacters(int currentLength, int replacedLength, int replacementLength);
    // Done: takes the edited field's value, kept within the range's rules.
    void dismissKeyboard();
    // Positions in the tab's view.
    void touchesBegan(QPoint position);
    void touchesMoved(QPoint position);
    void touchesEnded();
    void updateTrimPosition();
    // Decodes the strip's frames at `paths` (one per view; empty for none) on the
    // calling thread, a detached one, and hands each to the tab's view on the main thread.
    static void populateThumbnails(QPointer<MorvikTrimViewController> tab, const QStringList& paths);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int frameCount() const;
    QStringList stripPaths() const;
    void placeHandles();
    void moveHandle(Handle handle, int x);
    void showFrame(int index);
    void showRange();
    void layoutViews();

    QPointer<MorvikProjectViewController> m_projectController;
    QPointer<QWidget> m_numberPadBar;
    QPointer<QLineEdit> m_editedField;
    QList<QPointer<QLineEdit>> m_fields;  // kept for the event filter while views go
    Handle m_dragged = Handle::None;
};

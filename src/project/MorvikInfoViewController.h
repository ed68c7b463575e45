#pragma once

#include <QPointer>

#include "platform/core/WriteCause.h"
#include "platform/ui/ViewController.h"

class MorvikProjectViewController;
class QAbstractButton;
class QLabel;
class QLineEdit;

// The project screen's first tab: the editable title (stored when editing ends; a
// title the store does not take is put back to the stored one, with an alert), the
// capture date, the frame count with the time the capture spanned, the resolution
// with the folder's size on disk (summed on a worker), and the Loop switch of the
// preview. The texts are refreshed each time the tab is about to be shown.
class MorvikInfoViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int editIconOffset = 15;

    // Loads "ViewProjectInfo".
    explicit MorvikInfoViewController(QObject* parent = nullptr);
    ~MorvikInfoViewController() override;
    // A new tab for the project screen, its projectController set.
    static MorvikInfoViewController* makeTab(MorvikProjectViewController* screen);

    MorvikProjectViewController* projectController() const;
    void setProjectController(MorvikProjectViewController* controller);

    QLineEdit* titleLabel() const;
    QLabel* dateLabel() const;
    QLabel* framesLabel() const;
    QLabel* midLabel() const;
    QLabel* timeLabel() const;
    QLabel* resolutionLabel() const;
    QLabel* usingLabel() const;
    QLabel* sizeLabel() const;
    QLabel* atLabel() const;
    QLabel* loopLabel() const;
    QLabel* editIcon() const;
    QAbstractButton* loopSwitch() const;

    void populateFrameLabel();
    // Sums the project folder on a detached thread; the size label follows.
    void calcProjectSize();
    void loopSwitchChanged();

    bool textFieldShouldReturn();
    void textFieldDidBeginEditing();
    void textFieldDidEndEditing();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTitle();
    void showTitleNotSaved(platform::WriteCause cause, const QString& kept);
    void showResolution();
    void layoutViews();

    QPointer<MorvikProjectViewController> m_projectController;
    QPointer<QLineEdit> m_titleField;  // kept for the event filter while views go
    QObject* m_filteredTitle = nullptr;  // compared only: events come while the field is torn down
    bool m_editing = false;
};

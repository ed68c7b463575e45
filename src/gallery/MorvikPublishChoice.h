#pragma once

#include <functional>

#include "widgets/MorvikModalPanel.h"

class QLabel;
class QPushButton;
class RenderedRecord;

namespace platform {
class NavigationController;
}

// "Where do you want to publish?": the sheet that sends a rendered clip to the gallery
// (the sharing menu when it is published already, else the log-in or the upload),
// Facebook, YouTube or Vimeo, shared by the clip menu and the render result. The
// sheet is a modal panel ("SheetPublishChoice") over the host; a button's index
// (its tag) is the answer, Escape and the backdrop count as Cancel.
class MorvikPublishChoice : public MorvikModalPanel {
    Q_OBJECT
public:
    enum Index { MorvikGallery = 0, Facebook = 1, YouTube = 2, Vimeo = 3, Cancel = 4 };
    using Answered = std::function<void(int index)>;

    explicit MorvikPublishChoice(QWidget* parent = nullptr);

    // Shows the sheet over `host`; `answered` runs once with the chosen index.
    static MorvikPublishChoice* showInView(QWidget* host, Answered answered);

    QLabel* titleLabel() const;
    QPushButton* button(int index) const;
    // What the buttons do: reports the index, then pops out.
    void dismissWithButtonIndex(int index);

    // Carries out an answer for a clip: the analytics event, then the sharing menu over
    // `host` or a publish screen pushed on `navigation`.
    static void answer(int index, RenderedRecord* clip, QWidget* host, platform::NavigationController* navigation);
    // The render result's choice: the sheet over the project screen's view `host`,
    // answered with that screen's navigation controller; `answered` runs afterwards,
    // whatever the answer.
    static void showForRenderResult(QWidget* host, RenderedRecord* clip, std::function<void()> answered);

    // The two gallery destinations of index 0.
    static void showShareUploaded(RenderedRecord* clip, QWidget* host);
    static void uploadMorvikGallery(RenderedRecord* clip, QWidget* host, platform::NavigationController* navigation);

protected:
    void awakeFromInterfaceFile() override;
    void keyPressEvent(QKeyEvent* event) override;
    void backdropPressed() override;

private:
    QLabel* m_titleLabel = nullptr;
    QList<QPushButton*> m_buttons;
    Answered m_answered;
};

#pragma once

#include <QWidget>

#include "platform/services/ShareLinks.h"

class QPushButton;

namespace platform {

class PopPanel;

// The sharing menu: a modal panel over a host view that copies the item's link,
// mails it through the desktop's mail program, or opens Twitter's or Facebook's
// share page for it in the browser (Twitter posts carry the sharing service's "via"
// name). Every choice, Cancel included, closes the panel with the pop-out; the panel
// then deletes itself.
class SharePanel : public QWidget {
    Q_OBJECT
public:
    enum class Choice { CopyLink, Mail, Twitter, Facebook, Cancel };

    // Adds a new panel for the item over `host` and pops it in.
    static SharePanel* present(QWidget* host, const ShareItem& item);

    const ShareItem& item() const;
    PopPanel* popPanel() const;
    // The button of each choice ("copyLinkButton", "mailButton", "twitterButton",
    // "facebookButton", "cancelButton").
    QPushButton* button(Choice choice) const;

    // What the buttons do.
    void choose(Choice choice);

private:
    SharePanel(const ShareItem& item, QWidget* host);
    QPushButton* addButton(Choice choice, const char* name, const char* title);
    void carryOut(Choice choice);

    ShareItem m_item;
    QWidget* m_content;
    PopPanel* m_popPanel = nullptr;
    QList<std::pair<Choice, QPushButton*>> m_buttons;
};

}  // namespace platform

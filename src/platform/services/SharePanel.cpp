/*
 * Builds the sharing menu over a host widget and carries out the entry the user picks. Each button
 * click goes through choose, which does the work and then starts the pop-out that closes the
 * panel. The links and the mail come from ShareLinks; carryOut opens them with the panel's parent
 * as the screen, not the panel itself, which is about to go away.
 */
#include "platform/services/SharePanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/Localize.h"
#include "platform/ui/DesktopLinks.h"
#include "platform/core/Log.h"
#include "platform/services/SharingService.h"
#include "platform/ui/PopPanel.h"

namespace platform {
namespace {

constexpr QSize contentSize{280, 330};

const char* const panelStyle = R"(
#sharePanelBackdrop { background: black; }
#sharePanelContent { background: #1d2733; border: 1px solid rgba(255,255,255,0.18); border-radius: 12px; }
#sharePanelContent QLabel { color: #e8edf2; font-size: 17px; font-weight: 600; }
#sharePanelContent QPushButton { color: white; font-size: 15px; text-align: left; padding-left: 14px;
    min-height: 40px; border: 1px solid rgba(255,255,255,0.18); border-radius: 8px;
    background: rgba(255,255,255,0.07); }
#sharePanelContent QPushButton:pressed { background: rgba(143,184,222,0.35); }
#sharePanelContent QPushButton#cancelButton { text-align: center; padding-left: 0; color: #8fb8de; }
#panelFrame QScrollBar:vertical { background: transparent; width: 8px; margin: 12px 0px; }
#panelFrame QScrollBar::handle:vertical { background: rgba(143,184,222,0.55); border-radius: 4px; min-height: 24px; }
#panelFrame QScrollBar::add-line:vertical, #panelFrame QScrollBar::sub-line:vertical { height: 0px; }
)";

// The service name only fills the log text, which so tells the kind of link without showing the
// shared address.
void openPage(const QUrl& page, const char* service, QWidget* screen)
{
    DesktopLinks::open(page, screen, localized("The browser could not be opened"),
                       QStringLiteral("Sharing page not opened: the desktop did not open the %1 link")
                           .arg(QString::fromLatin1(service)));
}

}  // namespace

SharePanel* SharePanel::present(QWidget* host, const ShareItem& item)
{
    // The constructor uses the host only for its size and leaves the widget without a parent, so
    // putting it into the host is a step of its own.
    auto* panel = new SharePanel(item, host);
    addSubview(host, panel);
    return panel;
}

SharePanel::SharePanel(const ShareItem& item, QWidget* host) : m_item(item), m_content(new QWidget(this))
{
    setObjectName(QStringLiteral("sharePanel"));
    setStyleSheet(QString::fromLatin1(panelStyle));
    // Without a host the panel is exactly as large as the content, and the centring offsets below
    // come out as 0.
    resize(host ? host->size() : contentSize);

    auto* backdrop = new QWidget(this);
    backdrop->setObjectName(QStringLiteral("sharePanelBackdrop"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setGeometry(rect());
    // m_content was created earlier, in the initializer list, so the backdrop would be stacked
    // above it and cover the buttons if it were not lowered.
    backdrop->lower();

    m_content->setObjectName(QStringLiteral("sharePanelContent"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    // Centred once, from the size at construction: in a 1000 by 730 host the content starts at
    // (1000 - 280) / 2 = 360 and (730 - 330) / 2 = 200.
    m_content->setGeometry(QRect(QPoint(), contentSize).translated((width() - contentSize.width()) / 2,
                                                                   (height() - contentSize.height()) / 2));
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(8);
    auto* title = new QLabel(localized("Share"), m_content);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // The order of these calls is the order on screen. They need the layout set above, as
    // addButton reaches it through m_content->layout().
    addButton(Choice::CopyLink, "copyLinkButton", "Copy Link");
    addButton(Choice::Mail, "mailButton", "E-mail");
    addButton(Choice::Twitter, "twitterButton", "Twitter");
    addButton(Choice::Facebook, "facebookButton", "Facebook");
    addButton(Choice::Cancel, "cancelButton", "Cancel");

    m_popPanel = new PopPanel(this, m_content, backdrop);
    m_popPanel->setCancelButton(button(Choice::Cancel));  // Escape
    // The pop-in waits for this signal, so the connection must exist before present adds the panel
    // to its host.
    connect(m_popPanel, &PopPanel::addedToHost, m_popPanel, &PopPanel::popIn);
}

QPushButton* SharePanel::addButton(Choice choice, const char* name, const char* title)
{
    auto* button = new QPushButton(QStringLiteral("  ") + localized(title), m_content);
    button->setObjectName(QString::fromLatin1(name));
    // The choice is captured by value, since the click comes long after this call has returned.
    connect(button, &QPushButton::clicked, this, [this, choice] { choose(choice); });
    m_content->layout()->addWidget(button);
    m_buttons.append({choice, button});
    return button;
}

const ShareItem& SharePanel::item() const
{
    return m_item;
}

PopPanel* SharePanel::popPanel() const
{
    return m_popPanel;
}

QPushButton* SharePanel::button(Choice choice) const
{
    for (const auto& [buttonChoice, button] : m_buttons) {
        if (buttonChoice == choice)
            return button;
    }
    return nullptr;
}

void SharePanel::choose(Choice choice)
{
    // A second click during the pop-out must not carry out another choice, such as opening a
    // second page.
    if (m_popPanel->isPoppingOut())
        return;
    carryOut(choice);
    m_popPanel->popOutAndRemove();
}

void SharePanel::carryOut(Choice choice)
{
    switch (choice) {
    case Choice::CopyLink:
        // The copied link is in QUrl's readable form, where a letter like é stays as it is; the
        // links and the mail carry it percent-encoded.
        QGuiApplication::clipboard()->setText(m_item.url.toString());
        break;
    case Choice::Mail:
        if (MailComposer::canSendMail())
            MailComposer::compose(ShareLinks::mail(m_item), parentWidget());
        else
            MailComposer::showCannotSendAlert(parentWidget());
        break;
    case Choice::Twitter:
        // The name is read at the click, so it is the one configured at that moment; an empty one
        // leaves "via" out of the link.
        openPage(ShareLinks::twitter(m_item, SharingService::shared().configuration().via), "Twitter", parentWidget());
        break;
    case Choice::Facebook:
        openPage(ShareLinks::facebook(m_item), "Facebook", parentWidget());
        break;
    case Choice::Cancel:
        break;
    }
}

}  // namespace platform

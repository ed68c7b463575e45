/*
 * Runs a browser sign-in behind a waiting screen. The constructor wires the sign-in's finished
 * signal to ended, and the first appearance starts it. Success, failure and the user leaving all
 * lead to ended, which takes the screen off the stack and then emits finishedWithAuth. The flags
 * m_started and m_ended make the start and the report happen once each.
 */
#include "online/MorvikVimeoSignInViewController.h"

#include <QLabel>
#include <QPushButton>

#include "online/MorvikVimeoService.h"
#include "platform/core/Localize.h"
#include "platform/net/OAuthWebSignIn.h"
#include "platform/ui/NavigationController.h"

MorvikVimeoSignInViewController::MorvikVimeoSignInViewController(platform::net::OAuthSigner* signer,
                                                                 const QUrl& serviceBase, QObject* parent)
    : MorvikFormScreen(QStringLiteral("ViewVimeoSignIn"), parent),
      m_signIn(new platform::net::OAuthWebSignIn(signer, MorvikVimeoService::signInEndpoints(serviceBase), this))
{
    // Connected before anything can start the sign-in, so no outcome is missed.
    connect(m_signIn, &platform::net::OAuthWebSignIn::finished, this, &MorvikVimeoSignInViewController::ended);
}

MorvikVimeoSignInViewController::~MorvikVimeoSignInViewController()
{
    // A screen that goes first leaves the sign-in without telling anyone.
    m_signIn->disconnect(this);
    // Abandoned after the disconnect, so ended can't run and emit from a screen that is being
    // destroyed.
    m_signIn->abandon();
}

void MorvikVimeoSignInViewController::viewDidLoad()
{
    MorvikFormScreen::viewDidLoad();
    setUpForm({}, "Vimeo Sign-in");
    // Appended to the current sheet, since setStyleSheet replaces the whole text and would drop
    // rules set earlier.
    view()->setStyleSheet(view()->styleSheet() + QStringLiteral("#ViewVimeoSignIn { background: #141b23; }"));
    if (QLabel* sub = subLabel())
        sub->setText(platform::localized("get some love in your Vimeo channel"));
    m_text = outlet<QLabel>("signInText");
    if (m_text)
        m_text->setText(platform::localized(
            "Vimeo's sign-in page has opened in your web browser.\n\nSign in there and allow Morvik to upload; "
            "the upload starts as soon as you come back."));
    m_abandonButton = outlet<QPushButton>("abandonButton");
    if (m_abandonButton) {
        m_abandonButton->setText(platform::localized("Cancel"));
        connect(m_abandonButton, &QPushButton::clicked, this, [this] { navigationHeaderTapped(); });
    }
}

void MorvikVimeoSignInViewController::viewDidAppear(bool animated)
{
    MorvikFormScreen::viewDidAppear(animated);
    // A screen can appear again, for example after another one above it is popped; the flag keeps
    // that from starting a second sign-in.
    if (!m_started) {
        m_started = true;
        m_signIn->start();
    }
}

void MorvikVimeoSignInViewController::placeControls(bool portrait)
{
    if (QLabel* text = m_text)
        place(text, {portrait ? 30 : 110, portrait ? 110 : 70});
    if (QPushButton* button = m_abandonButton)
        place(button, {portrait ? 100 : 180, portrait ? 410 : 250});
}

void MorvikVimeoSignInViewController::navigationHeaderTapped()
{
    // A running sign-in is abandoned and its finished signal brings the flow to ended. With none
    // running no signal would come, so ended is called directly.
    if (m_signIn->isRunning())
        m_signIn->abandon();
    else
        ended(false, QStringLiteral("The sign-in was left"));
}

void MorvikVimeoSignInViewController::ended(bool signedIn, const QString& error)
{
    if (m_ended)
        return;
    // Set before the pop and the signal, so a second outcome arriving during either returns at the
    // check above.
    m_ended = true;
    if (platform::NavigationController* navigation = navigationController()) {
        // Popping removes whatever is on top, so it is done only when that is this screen.
        if (navigation->topViewController() == this)
            navigation->popViewControllerAnimated(true);
    }
    // Emitted after the pop is requested, so a listener that changes the stack doesn't have its
    // own screen popped.
    emit finishedWithAuth(signedIn, error);
}

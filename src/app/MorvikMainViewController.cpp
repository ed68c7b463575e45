#include "app/MorvikMainViewController.h"

#include "BuildSettings.h"
#include "app/MorvikAppDelegate.h"
#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>

MorvikMainViewController::MorvikMainViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewHome"), parent), m_app(MorvikAppDelegate::shared())
{
}

void MorvikMainViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    if (auto* mobileLabel = outlet<QLabel>("mobileLabel"))
        mobileLabel->setText(platform::localized("mobile timelapse"));
    if (auto* visitLabel = outlet<QLabel>("visitLabel"))
        visitLabel->setText(platform::localized(QStringLiteral("Visit us at ") + QString::fromLatin1(build::webAddress)));
}

void MorvikMainViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (m_app && m_app->navigationController())
        m_app->navigationController()->setNavigationBarHidden(true, true);
    if (auto* versionLabel = outlet<QLabel>("versionLabel"))
        versionLabel->setText(platform::Bundle::infoValue(QStringLiteral("CFBundleVersion")).toString());
    m_justEntered = false;
}

void MorvikMainViewController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    m_app = nullptr;
}

#include "project/MorvikEffectView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "project/MorvikLayerView.h"

namespace {

QPixmap backImage(bool selected)
{
    return QPixmap(platform::Bundle::pathForResource(
        selected ? QStringLiteral("EffectButtonSelected") : QStringLiteral("EffectButtonNormal"), QStringLiteral("png"),
        QStringLiteral("images")));
}

}  // namespace

MorvikEffectView::MorvikEffectView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);  // chosen by Space or Return as by a press
}

void MorvikEffectView::awakeFromInterfaceFile()
{
    m_backView = findChild<QLabel*>(QStringLiteral("backView"));
    m_checkView = findChild<QLabel*>(QStringLiteral("checkView"));
    m_thumbView = findChild<MorvikLayerView*>(QStringLiteral("thumbView"));
    m_nameLabel = findChild<QLabel*>(QStringLiteral("nameLabel"));
    if (!m_backView || !m_checkView || !m_thumbView || !m_nameLabel)
        platform::log(QStringLiteral("Effect button %1 lacks one of its views").arg(objectName()));
    // A press anywhere on the button is the button's.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_backView)
        m_backView->setScaledContents(true);
    toggleSelected(false);
}

int MorvikEffectView::tag() const
{
    return property("tag").toInt();
}

void MorvikEffectView::toggleSelected(bool selected)
{
    if (m_checkView)
        m_checkView->setVisible(selected);
    if (m_backView)
        m_backView->setPixmap(backImage(selected));
    m_isSelected = selected;
}

void MorvikEffectView::setName(const QString& name)
{
    if (!m_nameLabel)
        return;
    m_nameLabel->setText(name);
    fitName();
}

void MorvikEffectView::fitName()
{
    // The largest size from the style's down to 8 points at which the name fits.
    QFont font = m_nameLabel->font();
    font.setBold(true);
    const int largest = 12;
    for (int points = largest; points >= 8; --points) {
        font.setPixelSize(points);
        if (QFontMetrics(font).horizontalAdvance(m_nameLabel->text()) <= m_nameLabel->width() || points == 8)
            break;
    }
    m_nameLabel->setFont(font);
}

void MorvikEffectView::resizeEvent(QResizeEvent* /*event*/)
{
    // The back image fills the button, the picture sits above the name, the check at
    // the top right corner.
    const int w = width();
    const int h = height();
    const int nameHeight = 20;
    if (m_backView)
        m_backView->setGeometry(rect());
    if (m_nameLabel) {
        m_nameLabel->setGeometry(4, h - nameHeight - 4, w - 8, nameHeight);
        fitName();
    }
    if (m_thumbView)
        m_thumbView->setGeometry(6, 6, w - 12, std::max(0, h - nameHeight - 14));
    if (m_checkView)
        m_checkView->setGeometry(w - 26, 4, 22, 22);
}

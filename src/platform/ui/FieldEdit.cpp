#include "platform/ui/FieldEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace platform::FieldEdit {
namespace {

// Held as a QObject: a field on its way out is compared, never cast.
QPointer<QObject> edited;
QString textBefore;

}  // namespace

void focusChanged(QWidget* now)
{
    // Focus away to no widget (another window for a while) keeps the edit going.
    if (!now || now == edited.data())
        return;
    auto* field = qobject_cast<QLineEdit*>(now);
    edited = field;
    textBefore = field ? field->text() : QString();
}

bool cancel(const QWidget* within)
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!field || !within || !within->isAncestorOf(field))
        return false;
    if (field == edited.data() && field->text() != textBefore)
        field->setText(textBefore);
    edited = nullptr;
    field->clearFocus();
    return true;
}

}  // namespace platform::FieldEdit

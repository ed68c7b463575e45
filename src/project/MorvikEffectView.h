#pragma once

#include <QWidget>

#include "platform/ui/InterfaceFileAware.h"

class MorvikLayerView;
class QLabel;

// One button of the effects tab, drawn in "ViewProjectEffects": its back image, the
// check mark, the filtered picture and the effect's name. Its tag is its effect number.
class MorvikEffectView : public QWidget, public platform::InterfaceFileAware {
    Q_OBJECT
public:
    explicit MorvikEffectView(QWidget* parent = nullptr);

    void awakeFromInterfaceFile() override;

    int tag() const;
    bool isSelected() const { return m_isSelected; }
    // Shows or hides the check and sets the back image to match.
    void toggleSelected(bool selected);

    QLabel* backView() const { return m_backView; }
    QLabel* checkView() const { return m_checkView; }
    MorvikLayerView* thumbView() const { return m_thumbView; }
    void setThumbView(MorvikLayerView* view) { m_thumbView = view; }
    QLabel* nameLabel() const { return m_nameLabel; }
    // Sets the name, its font fitted to the button's width.
    void setName(const QString& name);
    void setNameLabel(QLabel* label) { m_nameLabel = label; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitName();

    QLabel* m_backView = nullptr;
    QLabel* m_checkView = nullptr;
    MorvikLayerView* m_thumbView = nullptr;
    QLabel* m_nameLabel = nullptr;
    bool m_isSelected = false;
};

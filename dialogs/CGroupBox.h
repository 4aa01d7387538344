// A group box of a dialog template: a frame with a caption over the controls
// it encloses. The controls are the dialog's, not the box's children, so the
// caption's mnemonic (the "&R" of "&Results") moves the focus to the first
// control, in tab order, that lies inside the frame and can take the focus
// by tabbing. A box that frames no such control leaves the focus where it is.
#pragma once

#include <QGroupBox>

class CGroupBox final : public QGroupBox {
    Q_OBJECT

public:
    explicit CGroupBox(const QString& strTitle, QWidget* pParent = nullptr);

    // The control the mnemonic moves to; nullptr for none.
    QWidget* FindFramedControl() const;

protected:
    bool event(QEvent* pEvent) override;
};

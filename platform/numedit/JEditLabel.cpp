/*
 * Keeps a caption label beside an edit by watching the edit's events. The constructor installs an
 * event filter on the edit; from then on eventFilter passes moves, resizes, shows, hides, enabling
 * and parent changes on to the label, and Place works out its position. The label belongs to the
 * edit's parent, which may delete it first, so FLabel is a guarded pointer that turns null then.
 */
#include "JEditLabel.h"

#include <QEvent>

TJEditLabel::TJEditLabel(QWidget* edit)
    : FEdit(edit)
    , FLabel(new QLabel(edit->parentWidget()))
{
    FLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FLabel->setBuddy(FEdit);
    connect(FEdit, &QObject::objectNameChanged, FLabel, [this](const QString& name) {
        FLabel->setObjectName(name + QStringLiteral("_Label"));
    });
    FEdit->installEventFilter(this);
    Place();
}

TJEditLabel::~TJEditLabel()
{
    FEdit->removeEventFilter(this);
    // Null when the parent has already deleted the label, and deleting null does nothing.
    delete FLabel.data();
}

QString TJEditLabel::Caption() const
{
    return FLabel ? FLabel->text() : QString();
}

void TJEditLabel::SetCaption(const QString& caption)
{
    if (FLabel)
        FLabel->setText(caption);
    FEdit->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    Place();
}

void TJEditLabel::SetSpacing(int spacing)
{
    FSpacing = spacing;
    Place();
}

void TJEditLabel::Place()
{
    if (!FLabel)
        return;
    // The size must be current before the move: a label 40 wide with spacing 6 beside an edit at x
    // 100 goes to 54.
    FLabel->adjustSize();
    const QRect r = FEdit->geometry();
    const QSize size = FLabel->size();
    FLabel->move(r.left() - FSpacing - size.width(), r.top() + (r.height() - size.height()) / 2);
}

void TJEditLabel::FollowParent()
{
    if (FLabel->parentWidget() == FEdit->parentWidget())
        return;
    // Like the edit, the label is hidden by the move and shows with it.
    FLabel->setParent(FEdit->parentWidget());
    Place();
}

bool TJEditLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdit && FLabel) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            Place();
            break;
        case QEvent::ShowToParent:
            // A label without a parent would show as a window of its own.
            if (FLabel->parentWidget())
                FLabel->show();
            break;
        case QEvent::HideToParent:
            FLabel->hide();
            break;
        case QEvent::EnabledChange:
            // Only the edit's own state: a disabled parent disables both anyway.
            FLabel->setEnabled(!FEdit->testAttribute(Qt::WA_ForceDisabled));
            break;
        case QEvent::ParentChange:
            FollowParent();
            break;
        default:
            break;
        }
    }
    // The base answers false, so the edit still handles the event itself.
    return QObject::eventFilter(watched, event);
}

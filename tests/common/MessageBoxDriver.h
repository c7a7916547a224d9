#pragma once

// Drives the real QMessageBox of a modal question from inside its own event loop.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs `act` on the modal message box once it is shown.
inline void WhenShown(std::function<void(QMessageBox *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(box);
    });
    timer->start();
}

inline void PressKey(QMessageBox *box, Qt::Key key)
{
    QWidget *target = box->focusWidget() ? box->focusWidget() : box;
    QTest::keyClick(target, key);
}

inline QPushButton *ButtonNamed(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text() == caption)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

// The ways a user can end a question.
enum class BoxAnswer { Escape, CloseControl, Return, ClickAction, ClickCancel };

// Ends the next question the given way; `action` and `cancel` are the two captions.
inline void AnswerWhenShown(BoxAnswer how, const QString &action, const QString &cancel)
{
    WhenShown([how, action, cancel](QMessageBox *box) {
        switch (how) {
        case BoxAnswer::Escape: PressKey(box, Qt::Key_Escape); break;
        case BoxAnswer::CloseControl: box->close(); break;
        case BoxAnswer::Return: PressKey(box, Qt::Key_Return); break;
        case BoxAnswer::ClickAction: ButtonNamed(box, action)->click(); break;
        case BoxAnswer::ClickCancel: ButtonNamed(box, cancel)->click(); break;
        }
    });
}

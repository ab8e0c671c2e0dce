#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// What to do with a window that the action left open.
enum class LeftOpen {
    Close,  // close it: the action may leave it to the test
    Fail,   // the action should have closed it: a failure, then it is closed all the same
};

// Runs action from inside window's modal loop, once it is the modal window on screen; the
// window is then closed if it is still open, so a test can never hang in it.
inline void WhenModal(QWidget* window, std::function<void()> action,
                      LeftOpen leftOpen = LeftOpen::Close) {
    auto* timer = new QTimer(window);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, window, [=] {
        if (QApplication::activeModalWidget() != window) return;
        timer->stop();
        timer->deleteLater();
        action();
        if (!window->isVisible()) return;
        if (leftOpen == LeftOpen::Fail) ADD_FAILURE() << "the window stayed open";
        window->close();
    });
    timer->start();
}

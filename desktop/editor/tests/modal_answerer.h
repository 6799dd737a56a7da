// Plays the user in front of whatever modal window or menu opens during a window test.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tessary::testing {

// Each open menu, box or dialog is handed to `answer` until it says it took it.
class Answerer {
public:
    explicit Answerer(std::function<bool(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* open = QApplication::activePopupWidget();
            if (!open) open = QApplication::activeModalWidget();
            if (open && open->isVisible() && answer_(open)) ++answered;
        });
        timer_.start();
    }
    int answered = 0;

private:
    std::function<bool(QWidget*)> answer_;
    QTimer timer_;
};

}  // namespace tessary::testing

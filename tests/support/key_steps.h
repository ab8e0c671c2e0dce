#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <initializer_list>
#include <vector>

// Keys as a keyboard sends them, one press or release at a time, each with the modifiers
// held at that moment: for the order in which people let go of a chord.
struct KeyStep {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers held;
    bool autoRepeat = false;
};

inline KeyStep Down(int key, Qt::KeyboardModifiers held = Qt::NoModifier) {
    return {QEvent::KeyPress, key, held};
}
inline KeyStep Up(int key, Qt::KeyboardModifiers held = Qt::NoModifier) {
    return {QEvent::KeyRelease, key, held};
}
// What a held key sends while it repeats: a release and a press, both marked as repeats.
inline std::vector<KeyStep> Repeat(int key, Qt::KeyboardModifiers held, int times) {
    std::vector<KeyStep> steps;
    for (int i = 0; i < times; ++i) {
        steps.push_back({QEvent::KeyRelease, key, held, true});
        steps.push_back({QEvent::KeyPress, key, held, true});
    }
    return steps;
}

inline std::vector<KeyStep> Steps(std::initializer_list<std::vector<KeyStep>> parts) {
    std::vector<KeyStep> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline void SendKeys(QWidget* to, const std::vector<KeyStep>& steps) {
    for (const KeyStep& s : steps) {
        QKeyEvent event(s.type, s.key, s.held, QString(), s.autoRepeat);
        QApplication::sendEvent(to, &event);
    }
}

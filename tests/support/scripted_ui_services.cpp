/*
 * Answers UI requests from queued test answers and records each request.
 */
#include "scripted_ui_services.h"

namespace rt {

int ScriptedUiServices::msgBox(const QString& prompt, int style, const QString& title) {
    // The hook runs before the queue is read, so it may queue the answer this very box returns.
    if (onMsgBox) onMsgBox(prompt);
    int answer = defaultButtonOf(style);
    if (!msgBoxAnswers.empty()) {
        answer = msgBoxAnswers.front();
        msgBoxAnswers.pop_front();
    }
    msgBoxCalls.push_back({prompt, style, title, answer});
    return answer;
}

QString ScriptedUiServices::inputBox(const QString& prompt, const QString&, const QString&) {
    inputPrompts << prompt;
    // Title and default text are ignored; with nothing queued the answer is an empty string.
    if (inputAnswers.empty()) return QString();
    QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

void ScriptedUiServices::doEvents(bool excludeUserInput) {
    ++(excludeUserInput ? doEventsNoInputCount : doEventsCount);
    if (onDoEvents) onDoEvents(excludeUserInput);
}

} // namespace rt

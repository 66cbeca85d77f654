/*
 * Keeps one replaceable UiServices instance in current(), which starts as a copy of defaults(),
 * the plain implementation that writes prompts to the error output. ui() checks for the main
 * thread and hands out the current services. setUiServices swaps them, and setDefaultUiServices
 * replaces the defaults. Helpers give a style's default button and a prompt's lines.
 */
#include "ui_services.h"

#include "threads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <vector>

namespace rt {

namespace {

// Services without windows, for a program without the application object: the prompt goes to
// the error output and the default button answers.
class PlainUiServices : public UiServices {
public:
    int msgBox(const QString& prompt, int style, const QString& title) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title.isEmpty() ? applicationTitle() : title),
                     qPrintable(promptLines(prompt)));
        return defaultButtonOf(style);
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return QString(); }
    void doEvents(bool excludeUserInput) override {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(excludeUserInput ? QEventLoop::ExcludeUserInputEvents
                                                             : QEventLoop::AllEvents);
    }
    void setHourglass(bool on) override { hourglass_ = on; }
    bool hourglass() const override { return hourglass_; }

private:
    bool hourglass_ = false;
};

std::shared_ptr<UiServices>& defaults() {
    static std::shared_ptr<UiServices> instance = std::make_shared<PlainUiServices>();
    return instance;
}

std::shared_ptr<UiServices>& current() {
    // Copied from defaults() once, at first use; later changes to defaults() reach it only through
    // setDefaultUiServices or setUiServices(nullptr).
    static std::shared_ptr<UiServices> instance = defaults();
    return instance;
}

} // namespace

int defaultButtonOf(int style) {
    static const std::vector<std::vector<int>> sets = {
        {vbOK},        {vbOK, vbCancel},   {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
        {vbYes, vbNo}, {vbRetry, vbCancel}};
    const int set = style & 0x0F;
    // Button-set codes 6 to 15 fall back to OK only.
    const auto& buttons = set < int(sets.size()) ? sets[set] : sets[0];
    // Example: vbYesNoCancel + vbDefaultButton2 = 259 gives set 3 and index 1, so vbNo; vbOKOnly +
    // vbDefaultButton3 gives index 2, past the single button, so vbOK.
    const size_t def = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    return buttons[def < buttons.size() ? def : 0];
}

UiServices& ui() {
    requireMainThread("a message box, DoEvents or the hourglass");
    return *current();
}

std::shared_ptr<UiServices> setUiServices(std::shared_ptr<UiServices> services) {
    auto previous = current();
    current() = services ? std::move(services) : defaults();
    return previous;
}

void setDefaultUiServices(std::shared_ptr<UiServices> services) {
    if (!services) return;
    // Compared before defaults() changes: services installed by setUiServices stay installed.
    const bool plainInstalled = current() == defaults();
    defaults() = std::move(services);
    if (plainInstalled) current() = defaults();
}

QString applicationTitle() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Mirovanta") : name;
}

QString promptLines(const QString& prompt) {
    // "\r\n" is replaced first, so it becomes one line break, not two.
    return QString(prompt)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n');
}

} // namespace rt

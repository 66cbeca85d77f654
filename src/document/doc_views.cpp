/*
 * Holds the one installed DocViews and the silent implementation that answers until the program or
 * a test installs its own. views() checks that it runs on the main thread before handing out the
 * installed object; setDocViews swaps it and returns the old one, so a test can put it back when
 * done.
 */
#include "doc_views.h"

#include "core/threads.h"

namespace {

// Answers while no window exists: nothing is drawn and every dialog is cancelled.
class SilentViews : public DocViews {
public:
    QString AppState() const override { return state_; }
    // Only modes 1 to 3 change the state; any other value leaves it as it was.
    void SetMainMode(int32_t Mode) override {
        if (Mode == 1)
            state_ = QStringLiteral("Edit");
        else if (Mode == 2)
            state_ = QStringLiteral("Load");
        else if (Mode == 3)
            state_ = QStringLiteral("Logo");
    }
    QString MainCaption() const override { return caption_; }
    void SetMainCaption(const QString& Caption) override { caption_ = Caption; }
    void SetLoadingCaption(int16_t, const QString&) override {}
    void RedrawDayCell(int16_t, int16_t) override {}
    void RefreshPane(bool, int16_t) override {}
    void ResetMonthWindow(int16_t, int32_t) override {}
    void UnloadMonthWindow(int16_t) override {}
    void HideMonthWindow(int16_t) override {}
    // Ends in "Edit" as the interface asks, though no window is shown.
    void ShowMonthWindows() override { state_ = QStringLiteral("Edit"); }
    bool ShowPropertiesDialog(bool) override { return false; }
    bool ShowAlarm(int16_t, int16_t, int16_t) override { return false; }
    bool AskPassword(const QString&) override { return false; }

private:
    QString state_;
    QString caption_;
};

std::shared_ptr<DocViews>& current() {
    // Made on first use, so views() answers even before any install.
    static std::shared_ptr<DocViews> views = std::make_shared<SilentViews>();
    return views;
}

} // namespace

DocViews& views() {
    rt::requireMainThread("the document's views");
    return *current();
}

std::shared_ptr<DocViews> setDocViews(std::shared_ptr<DocViews> Views) {
    auto previous = current();
    // A null install gets a fresh silent object, whose state and caption start empty again.
    current() = Views ? std::move(Views) : std::make_shared<SilentViews>();
    return previous;
}

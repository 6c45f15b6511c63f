// The log window in the whole program: a snapshot of the main log pane, saved as a text file.

#include "app/CommandRouter.h"
#include "platform/gui/LogView.h"
#include "session/ui/ProgramHarness.h"
#include "windows/ui/Form_log.h"

#include <fstream>
#include <sstream>

namespace pv::test {
namespace {

using windows::ui::Form_log;

// The file is read in binary mode so the CR LF line ends written by the save stay visible to the
// comparison.
std::string contents(const QString& file) {
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogWindowTest : public ::testing::Test {
protected:
    // Double-clicks the log pane; `inWindow` runs while the log window is shown.
    void openLog(std::function<void(Form_log&)> inWindow) {
        // The answer reads saveAs when each save prompt arrives, so changing it between triggers
        // picks a new target for each save. Every file prompt is also recorded in proposed.
        harness.answer = [this, inWindow](const prompts::Request& request) {
            if (request.kind == prompts::Request::Kind::Modal) {
                if (auto* window = qobject_cast<Form_log*>(request.dialog)) {
                    shownLines = window->memo_log->toPlainText();
                    inWindow(*window);
                }
            } else if (request.kind == prompts::Request::Kind::SaveFile) {
                proposed << request.text;
                return prompts::Response{true, saveAs};
            }
            return prompts::Response{};
        };
        // A double-click at (5, 5) on the pane's viewport is what opens the log window.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(harness.get<platform::gui::LogView>("memo_log")->viewport(),
                                &doubleClick);
    }
    std::vector<QString> messages() {
        std::vector<QString> found;
        for (const ShownPrompt& p : harness.shown)
            if (p.kind == prompts::Request::Kind::Message)
                found.push_back(p.text);
        return found;
    }

    ProgramHarness harness;
    QString shownLines;
    QString saveAs;
    QStringList proposed;
};

TEST_F(LogWindowTest, ShowsTheLogAsItWasAndSavesItAsLines) {
    harness.start();
    const QString folder = harness.dir();
    openLog([&](Form_log& window) {
        // Lines added while the window is open are not in its copy.
        harness.get<platform::gui::LogView>("memo_log")->appendLine("-- later");
        saveAs = folder + "/first.txt";
        window.hmen_save->trigger();
        saveAs = folder + "/second.txt";
        window.hmen_save->trigger();
        saveAs = folder + "/no/such/folder/log.txt";
        window.hmen_save->trigger();
        window.hmen_close->trigger();
        EXPECT_FALSE(window.isVisible());
    });
    // "-- later" is missing even though it was appended while the window was open, because the
    // window shows a copy taken when it opened.
    EXPECT_EQ(shownLines, "Tarnhold\nPruneview 3.1.0.1");
    EXPECT_EQ(contents(folder + "/first.txt"), "Tarnhold\r\nPruneview 3.1.0.1\r\n");
    // Saving a second time writes the same snapshot again.
    EXPECT_EQ(contents(folder + "/second.txt"), contents(folder + "/first.txt"));
    // The third save, into a folder that does not exist, is the only one that produces a message.
    EXPECT_EQ(proposed, (QStringList{".txt", ".txt", ".txt"}));
    EXPECT_EQ(messages(), (std::vector<QString>{"Cannot save to specified file."}));

    // The next opening takes a new copy.
    openLog([](Form_log& window) { window.hmen_close->trigger(); });
    // Reopening the window copies the pane again, so this time it includes the line added earlier.
    EXPECT_EQ(shownLines, "Tarnhold\nPruneview 3.1.0.1\n-- later");
}

} // namespace
} // namespace pv::test

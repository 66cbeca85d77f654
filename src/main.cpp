// Mirovanta: builds the application object and hands over to the start-up procedure.

#include "core/system.h"
#include "platform/application.h"
#include "platform/printers.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    rt::SetProgramArguments(argc, argv);
    int status = 0;
    {
        // Its end stops the program's tasks, or ends the process when one cannot be stopped;
        // the scope makes that happen before main returns, not among the static objects.
        rt::Application app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Mirovanta"));
        // MIROVANTA_PDF_PRINTER=file.pdf adds a printer that prints into that file, for a
        // machine without a printer.
        const QString pdfFile = qEnvironmentVariable("MIROVANTA_PDF_PRINTER");
        if (!pdfFile.isEmpty()) {
            auto printers = std::make_shared<rt::QtPrinterServices>();
            printers->addVirtualPrinter(rt::makePdfPrinter(QStringLiteral("PDF"), pdfFile));
            rt::setPrinterServices(printers);
        }
        // Main returns false when the program ends without a window: the start was declined,
        // handed over, or closed before its end.
        if (Main()) status = QApplication::exec();
    }
    return status;
}

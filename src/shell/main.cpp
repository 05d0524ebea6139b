// The service program: its main window, single instance per program file.
#include <exception>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "shell/fsmain.h"

int main(int argc, char** argv)
{
    try {
        TApplicationHost host(argc, argv);
        Application->SetTitle("Orvano Service");
        try {
            TfmMain form(std::vector<std::string>(argv + 1, argv + argc));
            if (form.ShowMainForm())
                form.show();
            Application->Run();
        } catch (const Exception& e) {
            ShowApplicationException(e.Message());
        } catch (const std::exception& e) {
            ShowApplicationException(e.what());
        } catch (...) {
            ShowApplicationException("");
        }
    } catch (const std::exception& e) {
        // without an application there is nothing to show a box in
        ShowApplicationException(e.what());
    }
    return 0;
}

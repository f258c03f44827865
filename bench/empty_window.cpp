// The baseline of the start-up benchmark: a Qt program that shows an empty main window,
// says so on standard output and ends.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    QCoreApplication::processEvents();
    std::puts("shown");
    std::fflush(stdout);
    return 0;
}

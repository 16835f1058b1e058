#pragma once

#include "platform/ui/brisanel_application.h"

#include <QtTest>

// A benchmark's main: the program's own application object, so what it times runs as it runs in the program.
#define BRISANEL_BENCH_MAIN(TestObject)                                                                                \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        BrisanelApplication app(argc, argv);                                                                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject bench;                                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&bench, argc, argv);                                                                       \
    }

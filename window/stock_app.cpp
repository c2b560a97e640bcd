#include "stock_app.h"

#include "Forms.h"
#include "uData.h"
#include "ustock_main.h"

#include <cstdlib>

int RunStockApp(TApplication& app)
{
    // Every window is built from its Designer form at compile time, so no
    // window can exist without its layout.
    app.Initialize();
    app.CreateForm(Stock_MAIN);
    // The default handler has shown the store's error; a window without a
    // store would fail at its first command, so the program ends here.
    if (!DataMan)
        return EXIT_FAILURE;
    return app.Run();
}

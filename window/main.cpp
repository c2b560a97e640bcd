/*
 * Creates the application object first, then returns RunStockApp's result as exit code.
 */
#include "Forms.h"
#include "stock_app.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    return RunStockApp(app);
}

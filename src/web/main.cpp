#include "platform/host.h"
#include "web/server.h"

int main(int argc, char** argv) { plat::exitProcess(web::WebMain(argc, argv)); }

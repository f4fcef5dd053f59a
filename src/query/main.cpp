#include "platform/host.h"
#include "query/query.h"

int main(int argc, char** argv) { plat::exitProcess(query::QueryMain(argc, argv)); }

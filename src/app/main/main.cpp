/*
 * Hands the arguments to runPruneview and returns its exit code.
 */
#include "app/StartSequence.h"

int main(int argc, char** argv) {
    return pv::app::runPruneview(argc, argv);
}

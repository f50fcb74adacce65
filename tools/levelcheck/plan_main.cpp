/*
 * Passes the arguments after the program name to PlanMain.
 */
#include <iostream>

#include "levelcheck/PlanTool.h"

int main(int argc, char** argv) {
  return levelcheck::PlanMain(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                              std::cerr);
}

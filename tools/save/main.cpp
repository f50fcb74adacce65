/*
 * Passes the arguments after the program name to savetool::Run.
 */
#include <iostream>

#include "save/SaveTool.h"

int main(int argc, char** argv) {
  return savetool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

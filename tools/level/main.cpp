/*
 * Passes the arguments after the program's name to leveltool::Run.
 */
#include <iostream>

#include "level/LevelTool.h"

int main(int argc, char** argv) {
  return leveltool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

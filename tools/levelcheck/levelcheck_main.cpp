/*
 * Passes the arguments after the program name to levelcheck::Run.
 */
#include <iostream>

#include "levelcheck/LevelCheck.h"

int main(int argc, char** argv) {
  return levelcheck::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

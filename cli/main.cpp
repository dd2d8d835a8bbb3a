#include "ProgramStart.h"
#include "Run.h"

int main(int argc, char** argv) {
  kestrune::PrepareForCommands();
  return kestrune::cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}

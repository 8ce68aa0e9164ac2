#pragma once
// bench_psk_cer's columns, each printing its table (main.cpp says what each measures). Each
// runs its points on so many threads.
#include <cstddef>
#include <string>
#include <vector>

int white(std::size_t chars, std::vector<double> snrs, unsigned threads); // snrs empty: the default points
int fading(std::size_t chars, unsigned threads);
int drift(std::size_t chars, unsigned threads);
int noise(double hours, unsigned threads);
int crowded(unsigned seeds, unsigned threads);
int qso(unsigned seeds, unsigned threads, const std::string& modes);
int qsoFiles(); // the QSO files once lost, each with its salt
int flows(unsigned seeds, unsigned threads, const std::string& modes);

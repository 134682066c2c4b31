// Writes a class share of lesson directories for looking at the teacher's window and for its benchmark.
// Usage: teacher_make_share DIR [COUNT]   (COUNT pupils, one lesson directory each; default 24)
#include <cstdlib>
#include <iostream>
#include <random>

#include "class_share.h"

// Draws each pupil's name, answers and times from a generator with a fixed seed and hands them to
// WriteSitting, so a rerun of the same build draws the same class. Groups come from the pupil's
// index instead, in three consecutive blocks: of 24 pupils, the first eight are in the first
// group.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: teacher_make_share DIR [COUNT]\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 24;
    const char* const surnames[] = {"Петров",  "Сидоров", "Кузнецов", "Волков",  "Смирнов", "Попов",
                                    "Лебедев", "Козлов",  "Новиков",  "Морозов", "Соколов", "Орлов"};
    const char* const names[] = {"Иван", "Олег", "Пётр", "Артём", "Никита", "Максим", "Денис", "Глеб"};
    const char* const groups[] = {"ИКС-21", "ИКС-22", "МТС-21"};
    std::mt19937 random(20261221);
    for (int i = 0; i < count; ++i) {
        ortex::TPupil pupil{surnames[random() % std::size(surnames)], names[random() % std::size(names)],
                            groups[(i * 3 / std::max(count, 1)) % 3], std::nullopt};
        // About one pupil in eight keeps empty Attempts, and WriteSitting then leaves a
        // registration only.
        if (random() % 8 != 0) {
            std::array<uint8_t, 6> attempts{};
            // The product is zero more often than not, so most quizzes take one attempt and the
            // rest two or three.
            for (auto& a : attempts) a = static_cast<uint8_t>(1 + random() % 3 * (random() % 2));
            pupil.Attempts = attempts;
            pupil.TestStarts = static_cast<uint8_t>(1 + random() % 3);
            pupil.Correct = static_cast<uint8_t>(random() % 3 == 0 ? 15 : 7 + random() % 9);
        }
        pupil.Registered = 1797866100 + static_cast<std::time_t>(random() % 1800);
        pupil.Minutes = static_cast<int>(30 + random() % 60);
        char dir[32];
        // Pupil 123 goes to class001/pc23.
        std::snprintf(dir, sizeof dir, "class%03d/pc%02d", i / 100, i % 100);
        ortex::WriteSitting(root / dir, pupil);
    }
    return 0;
}

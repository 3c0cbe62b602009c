# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# Thin wrapper over the CMake presets: `make run` and `make test` do all the set-up.
BUILD_DIR := build
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench install clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake --preset default -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build --preset default

run: build
	./$(BUILD_DIR)/zapiskor

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure

bench: build
	cmake --build --preset default --target zapiskor_bench
	./$(BUILD_DIR)/bench/zapiskor_bench --results bench/RESULTS.md

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR)

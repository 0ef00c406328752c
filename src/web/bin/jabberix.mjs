#!/usr/bin/env node
// jabberix: writes random prose that reads almost like its source text.
import { run } from '../jabberix.mjs';
import { argumentBytes, nodeHost } from '../node.mjs';

process.exitCode = await run(argumentBytes(), nodeHost());

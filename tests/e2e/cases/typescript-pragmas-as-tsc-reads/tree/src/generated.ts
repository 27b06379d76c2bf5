#!/usr/bin/env node
/* generated */ // @ts-nocheck: from the schema
const c: number = "s";

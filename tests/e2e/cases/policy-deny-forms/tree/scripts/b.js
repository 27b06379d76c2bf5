/* eslint-disable no-console */

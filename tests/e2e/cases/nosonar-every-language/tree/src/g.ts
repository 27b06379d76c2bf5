let x: any = 1; // NOSONAR
